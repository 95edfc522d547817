# Run by CPack before it packs the staged files: the Debian package also enables our font rule
# system-wide, so that LibreOffice gives the Windows CJK font names stand-ins of the same width.
# A plain `cmake --install` leaves /etc alone.
set(rule_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/etc/fonts/conf.d")
file(MAKE_DIRECTORY "${rule_dir}")
file(COPY "${CPACK_QUILLMARK_FONTCONFIG_RULE}" DESTINATION "${rule_dir}")
