# Sourced by the end-to-end scripts: `check DESCRIPTION COMMAND...` runs the command, prints
# ok/FAIL and counts failures; a script ends with `[ "$failures" -eq 0 ]`.
failures=0
check() {
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}
