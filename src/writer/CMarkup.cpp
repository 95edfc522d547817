/*
 * Holds an XML document as one UTF-8 string and edits it in place, with an index of its elements
 * beside it. The index is a flat array of nodes linked by array positions, and a node's offset
 * counts from the end of its parent's start tag, so an edit only has to correct later siblings and
 * ancestors. A cursor of current element, parent and the absolute starts of the entered elements
 * turns these offsets back into text positions. Each edit checks its size first, then changes the
 * text, the nodes and the cursor together. Loading and saving convert UTF-16 at the file boundary.
 */
#include "writer/CMarkup.h"

#include "text/Utf8.h"
#include "writer/MarkupFragment.h"
#include "writer/XmlEscape.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <system_error>
#include <unordered_map>

namespace quillmark {

namespace {

// AddElement ends its markup with this and linkNew subtracts its length again, so the two have to
// agree on it.
constexpr std::string_view kLineEnd = "\r\n";
// Stands in for an unpaired surrogate or a malformed UTF-8 byte when text is converted between
// UTF-8 and UTF-16.
constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Ends a tag or attribute name; the parser and the editing operations must agree on it.
bool isNameEnd(char c) {
    return isSpace(c) || c == '/' || c == '>' || c == '<' || c == '=' || c == '"' || c == '\'';
}

bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up are accepted without decoding, which lets names with letters outside
    // ASCII through.
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

// Names come from the program, but a stray character in one would corrupt the whole part.
bool isValidName(std::string_view name) {
    if (name.empty() || !isNameStart(name[0]))
        return false;
    for (char c : name) {
        // The parser would read '&' and most control characters as part of a name, so isNameEnd
        // does not catch them and they are tested separately.
        if (isNameEnd(c) || c == '&' || static_cast<unsigned char>(c) < 0x20)
            return false;
    }
    return true;
}

std::size_t nameEnd(std::string_view text, std::size_t i, std::size_t limit) {
    while (i < limit && !isNameEnd(text[i]))
        ++i;
    return i;
}

// Takes the text between '&' and ';' and appends its character. Nothing is appended on failure, so
// the caller can still copy the reference as written.
bool decodeReference(std::string_view ref, std::string &out) {
    if (ref == "amp")
        out += '&';
    else if (ref == "lt")
        out += '<';
    else if (ref == "gt")
        out += '>';
    else if (ref == "quot")
        out += '"';
    else if (ref == "apos")
        out += '\'';
    else if (ref.size() >= 2 && ref[0] == '#') {
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        unsigned long cp = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
        // The number has to use up all the digits: "#x41" gives 'A', while "#12a" stops at the 'a'
        // and is refused. A value too large for the type is reported through ec.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            cp > 0x10FFFF || !IsXmlChar(static_cast<char32_t>(cp)))
            return false;
        AppendUtf8(out, static_cast<char32_t>(cp));
    } else {
        return false;
    }
    return true;
}

// Content text as a reader sees it: references decoded, CDATA unwrapped, comments and
// processing instructions left out. Unknown or broken references stay as written.
std::string decodeContent(std::string_view c) {
    constexpr std::size_t kLongestReference = 10; // "#x10FFFF" and the named ones fit
    std::string out;
    std::size_t i = 0;
    while (i < c.size()) {
        const std::size_t special = c.find_first_of("&<", i);
        if (special == std::string_view::npos) {
            out.append(c, i);
            break;
        }
        out.append(c, i, special - i);
        i = special;
        if (c[i] == '&') {
            // A semicolon further away than the longest reference belongs to later text, so this
            // '&' is taken as a plain character.
            const std::size_t semi = c.find(';', i + 1);
            if (semi != std::string_view::npos && semi - i - 1 <= kLongestReference &&
                decodeReference(c.substr(i + 1, semi - i - 1), out)) {
                i = semi + 1;
            } else {
                out += '&';
                ++i;
            }
            continue;
        }
        const std::string_view rest = c.substr(i);
        std::string_view close;
        std::size_t open = 0;
        bool keep = false;
        if (rest.substr(0, 9) == "<![CDATA[") {
            open = 9, close = "]]>", keep = true;
        } else if (rest.substr(0, 4) == "<!--") {
            open = 4, close = "-->";
        } else if (rest.substr(0, 2) == "<?") {
            open = 2, close = "?>";
        } else {
            // A '<' that opens none of these sections is kept as text, and stepping over it keeps
            // the loop moving.
            out += '<';
            ++i;
            continue;
        }
        // A section without its closing mark runs to the end of the content; the std::min below
        // then keeps the position from passing that end.
        std::size_t end = c.find(close, i + open);
        if (end == std::string_view::npos)
            end = c.size();
        if (keep)
            out.append(c, i + open, end - i - open);
        i = std::min(c.size(), end + close.size());
    }
    return out;
}

// End of a "<!DOCTYPE ...>" or other "<!...>" declaration, internal subset included, or npos.
std::size_t skipDeclaration(std::string_view t, std::size_t i) {
    // Counts open '[' so that a '>' inside the internal subset does not end the declaration. In
    // <!DOCTYPE a [<!ELEMENT b ANY>]> the first '>' is met at depth 1 and passed over, the last
    // one at depth 0.
    int depth = 0;
    while (i < t.size()) {
        const char c = t[i];
        // Quoted text is skipped whole, as it may hold brackets or a '>'.
        if (c == '"' || c == '\'') {
            const std::size_t q = t.find(c, i + 1);
            if (q == std::string_view::npos)
                return q;
            i = q + 1;
            continue;
        }
        if (t.compare(i, 4, "<!--") == 0) {
            const std::size_t e = t.find("-->", i + 4);
            if (e == std::string_view::npos)
                return e;
            i = e + 3;
            continue;
        }
        if (c == '[')
            ++depth;
        else if (c == ']' && depth > 0)
            --depth;
        else if (c == '>' && depth == 0)
            return i + 1;
        ++i;
    }
    return std::string_view::npos;
}

// The encoding named in an XML declaration at the start of the text, lower-cased, or "".
std::string declaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml")
        return {};
    // Without a closing "?>" find returns npos, and the whole text is searched.
    const std::string_view decl = text.substr(0, text.find("?>"));
    std::size_t i = decl.find("encoding");
    if (i == std::string_view::npos)
        return {};
    i += 8;
    while (i < decl.size() && (isSpace(decl[i]) || decl[i] == '='))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const std::size_t end = decl.find(decl[i], i + 1);
    if (end == std::string_view::npos)
        return {};
    std::string name(decl.substr(i + 1, end - i - 1));
    // SaveFile compares the name with lower-case spellings.
    for (char &ch : name) {
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    }
    return name;
}

std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    const auto unit = [&](std::size_t k) -> char32_t {
        const auto b0 = static_cast<unsigned char>(bytes[2 * k]);
        const auto b1 = static_cast<unsigned char>(bytes[2 * k + 1]);
        return bigEndian ? (b0 << 8 | b1) : (b1 << 8 | b0);
    };
    // An odd byte at the end makes no unit and is dropped.
    const std::size_t units = bytes.size() / 2;
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t k = 0; k < units; ++k) {
        char32_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units && unit(k + 1) >= 0xDC00 &&
            unit(k + 1) <= 0xDFFF) {
            // A high and a low surrogate give ten bits each: D83D DE00 becomes 0x10000 + 0xF400 +
            // 0x200, which is U+1F600. The extra ++k steps over the low one.
            u = 0x10000 + ((u - 0xD800) << 10) + (unit(k + 1) - 0xDC00);
            ++k;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            u = kReplacement;
        }
        AppendUtf8(out, u);
    }
    return out;
}

std::string utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    // Writes one 16-bit unit, so code points from 0x10000 up have to be split into surrogates
    // before they come here.
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, i, cp);
        if (length == 0) {
            // Only one byte is skipped after a failed decode, so a valid sequence right behind the
            // bad byte is still read.
            cp = kReplacement;
            ++i;
        } else {
            i += length;
        }
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// Room for the markup a page adds, so the first insertion does not copy the whole text again.
std::size_t withEditingRoom(std::size_t size) {
    // A text of 1,600,000 bytes gets room for 1,704,096; the fixed part serves small documents,
    // where a sixteenth would be next to nothing.
    return size + size / 16 + 4096;
}

bool startsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

} // namespace

// ---- Index -----------------------------------------------------------------------------------

void CMarkup::clearIndex() {
    nodes_.clear();
    firstTop_ = lastTop_ = kNone;
    // The cursor holds positions in nodes_, which mean nothing once the array is cleared.
    ResetPosition();
}

// The absolute position from which the offsets of the cursor's siblings count; 0 at the top level.
// Because it lies behind the parent's start tag, a change of the parent's attributes leaves the
// children's offsets valid.
int CMarkup::parentContentStart() const {
    return parentPos_ == kNone ? 0 : pathStarts_.back() + nodes_[parentPos_].startTagLength;
}

// Reads the name from the text, since nodes do not store it. The view points into text_, so its
// characters have to be copied out before the text is edited.
std::string_view CMarkup::tagName(int absoluteStart) const {
    const std::size_t begin = static_cast<std::size_t>(absoluteStart) + 1;
    return std::string_view(text_).substr(begin, nameEnd(text_, begin, text_.size()) - begin);
}

bool CMarkup::isEmptyTag(int node, int absoluteStart) const {
    const Node &n = nodes_[node];
    // Equal lengths are not enough, as an unclosed "<p>" at the very end of the text has them too;
    // only the '/' before the '>' tells them apart.
    return n.endTagLength == 0 && n.length == n.startTagLength && n.startTagLength >= 3 &&
           text_[absoluteStart + n.startTagLength - 2] == '/';
}

bool CMarkup::canGrow(std::size_t extra) const {
    // Offsets and lengths in the index are int, so the text has to stay shorter than INT_MAX
    // bytes.
    return extra < static_cast<std::size_t>(INT_MAX) - text_.size();
}

// Single pass over the text; malformed markup is indexed as far as it goes: an end tag that
// matches no open element is ignored, elements it skips over are closed without an end tag.
void CMarkup::parse() {
    clearIndex();
    // An element whose end tag has not been met yet. Its name is a view into text_, which the pass
    // does not change, and contentStart is the point its children's offsets count from.
    struct Open {
        int node;
        int start;
        int contentStart;
        std::string_view name;
    };
    std::vector<Open> open;
    // Lets a stray end tag be recognised without searching the stack, keeping the pass linear.
    std::unordered_map<std::string_view, int> openNames;
    const std::string_view t = text_;
    const std::size_t n = t.size();
    // Every element has one '<' not followed by '/': allocate the index once, with room for the
    // elements a page typically adds, so amending a large part does not copy the whole index.
    std::size_t starts = 0;
    for (std::size_t k = t.find('<'); k != std::string_view::npos; k = t.find('<', k + 1))
        starts += k + 1 < n && t[k + 1] != '/';
    nodes_.reserve(starts + starts / 8 + 256);

    // Fixes the length of the innermost open element. An endTagLength of 0 marks one closed
    // without an end tag; the editing methods test for that. The name count is lowered before the
    // pop, which would take the name away.
    const auto closeTop = [&](std::size_t end, int endTagLength) {
        Node &node = nodes_[open.back().node];
        node.length = static_cast<int>(end) - open.back().start;
        node.endTagLength = endTagLength;
        --openNames[open.back().name];
        open.pop_back();
    };

    std::size_t i = 0;
    while (true) {
        const std::size_t lt = t.find('<', i);
        if (lt == std::string_view::npos || lt + 1 >= n)
            break;
        const char c = t[lt + 1];
        if (c == '?' || c == '!') {
            std::size_t end;
            if (c == '?') {
                end = t.find("?>", lt + 2);
                end = end == std::string_view::npos ? end : end + 2;
            } else if (t.compare(lt, 4, "<!--") == 0) {
                end = t.find("-->", lt + 4);
                end = end == std::string_view::npos ? end : end + 3;
            } else if (t.compare(lt, 9, "<![CDATA[") == 0) {
                end = t.find("]]>", lt + 9);
                end = end == std::string_view::npos ? end : end + 3;
            } else {
                end = skipDeclaration(t, lt + 2);
            }
            // An unterminated section ends the pass. Elements still open are then closed at the
            // end of the text, after the loop.
            if (end == std::string_view::npos)
                break;
            i = end;
            continue;
        }
        if (c == '/') {
            const std::size_t nameBegin = lt + 2;
            const std::string_view name = t.substr(nameBegin, nameEnd(t, nameBegin, n) - nameBegin);
            const std::size_t gt = t.find('>', nameBegin);
            if (gt == std::string_view::npos)
                break;
            i = gt + 1;
            const auto it = openNames.find(name);
            // A count above zero guarantees that the loop below meets the name before the stack
            // runs empty.
            if (name.empty() || it == openNames.end() || it->second == 0)
                continue;
            // In "<a><b></a>" the end tag closes b at position 6, giving it length 3 and no end
            // tag, and then closes a with length 10 and an end tag of 4.
            while (open.back().name != name)
                closeTop(lt, 0);
            closeTop(gt + 1, static_cast<int>(gt + 1 - lt));
            continue;
        }
        // A '<' before a space or a digit, say, starts no tag and is passed over as text.
        if (!isNameStart(c)) {
            i = lt + 1;
            continue;
        }
        const std::size_t nameStop = nameEnd(t, lt + 1, n);
        std::size_t j = nameStop;
        bool ended = false, broken = false;
        while (j < n) {
            const char d = t[j];
            // Quoted values are stepped over whole, since a '>' or '<' inside one does not end the
            // tag.
            if (d == '"' || d == '\'') {
                const std::size_t q = t.find(d, j + 1);
                if (q == std::string_view::npos)
                    break;
                j = q + 1;
                continue;
            }
            if (d == '<') {
                broken = true;
                break;
            }
            if (d == '>') {
                ended = true;
                break;
            }
            ++j;
        }
        if (broken) {
            // Another '<' came before the '>', so this one starts no element; scanning resumes
            // right behind it, and a tag further on is still found.
            i = lt + 1;
            continue;
        }
        if (!ended)
            break;

        const int node = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        const int parent = open.empty() ? kNone : open.back().node;
        Node &nd = nodes_.back();
        // In "<a>", CR LF, "<b/>" the b starts at 5 and the content of a at 3, so its offset is 2.
        // At the top level the offset is the absolute position.
        nd.offset = static_cast<int>(lt) - (open.empty() ? 0 : open.back().contentStart);
        nd.startTagLength = static_cast<int>(j + 1 - lt);
        nd.length = nd.startTagLength;
        nd.parent = parent;
        // linkLast reads the node's parent, so this has to follow its assignment.
        linkLast(node);
        i = j + 1;
        // A tag ending in "/>" is complete with its start tag and does not go on the stack, so
        // nothing can become its child.
        if (t[j - 1] != '/') {
            const std::string_view name = t.substr(lt + 1, nameStop - lt - 1);
            open.push_back({node, static_cast<int>(lt), static_cast<int>(j + 1), name});
            ++openNames[name];
        }
    }
    while (!open.empty())
        closeTop(n, 0);
}

// Indexes one line made by AddElement, an empty tag and its line end. The line end is not part of
// the element: "<b/>" with CR LF is 6 bytes, the node's length 4.
int CMarkup::linkNew(int prev, int absoluteStart, int length) {
    const int node = static_cast<int>(nodes_.size());
    Node nd;
    nd.offset = absoluteStart - parentContentStart();
    nd.length = nd.startTagLength = length - static_cast<int>(kLineEnd.size());
    nd.parent = parentPos_;
    nodes_.push_back(nd);
    linkChain(parentPos_, prev, node, node);
    return node;
}

// Splices an already linked run of siblings, firstNew to lastNew, into the parent's children
// behind prev, or in front of them all when prev is kNone. Their parent fields are the caller's
// task. The first and last references point into nodes_ or at the top-level fields, so nodes_ must
// not grow in here.
void CMarkup::linkChain(int parent, int prev, int firstNew, int lastNew) {
    int &first = parent == kNone ? firstTop_ : nodes_[parent].firstChild;
    int &last = parent == kNone ? lastTop_ : nodes_[parent].lastChild;
    const int next = prev == kNone ? first : nodes_[prev].next;
    nodes_[firstNew].prev = prev;
    nodes_[lastNew].next = next;
    if (next != kNone)
        nodes_[next].prev = lastNew;
    else
        last = lastNew;
    if (prev != kNone)
        nodes_[prev].next = firstNew;
    else
        first = firstNew;
}

// Appends a node behind its parent's last child, so nodes have to be linked in document order.
void CMarkup::linkLast(int node) {
    const int parent = nodes_[node].parent;
    linkChain(parent, parent == kNone ? lastTop_ : nodes_[parent].lastChild, node, node);
}

// `node` changed in length by `delta`: move its later siblings and grow its ancestors, level by
// level up, so the cost follows the depth and the later siblings, not the document size.
void CMarkup::propagate(int node, int delta) {
    // The node's own length is left to the caller. With 6 bytes added at a child, its later
    // siblings move by 6, its parent grows by 6, and then the parent's later siblings move. What
    // lies inside a moved sibling needs no change, as its offsets are relative.
    while (node != kNone) {
        for (int s = nodes_[node].next; s != kNone; s = nodes_[s].next)
            nodes_[s].offset += delta;
        node = nodes_[node].parent;
        if (node != kNone)
            nodes_[node].length += delta;
    }
}

// ---- Whole document --------------------------------------------------------------------------

std::string CMarkup::TakeDoc() {
    std::string text = std::move(text_);
    // Rebuilds an empty index and resets the cursor, which would otherwise still describe the text
    // that was moved out.
    SetDocument("");
    return text;
}

bool CMarkup::SetDocument(std::string_view text) {
    // Unknown makes SaveFile decide by the byte order mark flags and, without those, by the
    // declaration in the text.
    loadedEncoding_ = Encoding::Unknown;
    clearIndex();
    // A text too long for int positions is refused, and the document is left empty.
    if (text.size() >= static_cast<std::size_t>(INT_MAX)) {
        text_.clear();
        return false;
    }
    // A fresh string, since `text` may view the current one (SetDocument(GetDoc())).
    std::string copy;
    copy.reserve(withEditingRoom(text.size()));
    copy.assign(text);
    text_ = std::move(copy);
    parse();
    return true;
}

bool CMarkup::LoadFile(const std::filesystem::path &path) {
    text_.clear();
    clearIndex();
    // A failed load leaves a new, empty document, so an earlier file's marks do not carry over.
    utf8Bom_ = utf16LeBom_ = utf16BeBom_ = false;
    loadedEncoding_ = Encoding::Unknown;

    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::string bytes;
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    // The size only serves to reserve memory; if it cannot be read, the loop below still reads to
    // the end.
    if (!sizeError && size < static_cast<std::uintmax_t>(INT_MAX))
        bytes.reserve(withEditingRoom(size));
    char buffer[1 << 16];
    bool ok = true;
    while (true) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file);
        bytes.append(buffer, got);
        // A short read means the end of the file or an error, and ferror tells which. A file whose
        // size is an exact multiple of the buffer ends with a read of 0 bytes.
        if (got < sizeof buffer) {
            ok = !std::ferror(file);
            break;
        }
        if (bytes.size() >= static_cast<std::size_t>(INT_MAX)) {
            ok = false;
            break;
        }
    }
    std::fclose(file);
    if (!ok)
        return false;

    std::string_view body = bytes;
    Encoding encoding = Encoding::Utf8;
    bool utf8Bom = false, leBom = false, beBom = false;
    // The mark is cut from the text, so that positions count from the markup, and is remembered
    // for SaveFile to write again.
    if (startsWith(body, "\xEF\xBB\xBF")) {
        utf8Bom = true;
        body.remove_prefix(3);
    } else if (startsWith(body, "\xFF\xFE")) {
        leBom = true;
        encoding = Encoding::Utf16Le;
        body.remove_prefix(2);
    } else if (startsWith(body, "\xFE\xFF")) {
        beBom = true;
        encoding = Encoding::Utf16Be;
        body.remove_prefix(2);
    } else if (startsWith(body, std::string_view("<\0?\0", 4))) {
        encoding = Encoding::Utf16Le; // UTF-16 declaration without a mark
    } else if (startsWith(body, std::string_view("\0<\0?", 4))) {
        // The same declaration with its bytes swapped. The length of 4 is spelled out in both
        // tests because a plain literal would end at its first zero byte.
        encoding = Encoding::Utf16Be;
    }
    // Any 8-bit encoding is kept as its bytes; the converter only reads and writes UTF-8 parts.
    if (encoding == Encoding::Utf8) {
        // Erasing the mark in place keeps the memory reserved above, which a new string would have
        // to allocate again.
        bytes.erase(0, bytes.size() - body.size());
        text_ = std::move(bytes);
    } else {
        std::string text = utf16ToUtf8(body, encoding == Encoding::Utf16Be);
        if (text.size() >= static_cast<std::size_t>(INT_MAX))
            return false;
        text_.reserve(withEditingRoom(text.size()));
        text_.assign(text);
    }
    parse();
    // The marks and the encoding are stored only once everything has succeeded; each earlier
    // return leaves them as reset at the top.
    utf8Bom_ = utf8Bom;
    utf16LeBom_ = leBom;
    utf16BeBom_ = beBom;
    loadedEncoding_ = encoding;
    return true;
}

bool CMarkup::SaveFile(const std::filesystem::path &path) const {
    Encoding encoding = loadedEncoding_;
    // A remembered mark outranks the loaded encoding, as the mark written has to match the bytes
    // that follow it.
    if (utf16LeBom_)
        encoding = Encoding::Utf16Le;
    else if (utf16BeBom_)
        encoding = Encoding::Utf16Be;
    // Text that was set rather than loaded has no known encoding, so its own declaration decides,
    // with UTF-8 for any other name or none.
    if (encoding == Encoding::Unknown) {
        const std::string named = declaredEncoding(text_);
        if (named == "utf-16" || named == "utf-16le")
            encoding = Encoding::Utf16Le;
        else if (named == "utf-16be")
            encoding = Encoding::Utf16Be;
        else
            encoding = Encoding::Utf8;
    }

    std::string mark;
    std::string encoded;
    if (encoding == Encoding::Utf8) {
        if (utf8Bom_)
            mark = "\xEF\xBB\xBF";
    } else {
        const bool big = encoding == Encoding::Utf16Be;
        // A UTF-16 file loaded without a mark is written without one.
        if (big ? utf16BeBom_ : utf16LeBom_)
            mark = big ? "\xFE\xFF" : "\xFF\xFE";
        encoded = utf8ToUtf16(text_, big);
    }
    const std::string &body = encoding == Encoding::Utf8 ? text_ : encoded;

    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool ok = std::fwrite(mark.data(), 1, mark.size(), file) == mark.size();
    ok = ok && std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // The file is closed even after a failed write, and the result of fclose counts because
    // buffered bytes may reach the disk only then. Opening with "wb" has already emptied the old
    // file, so a failure can leave a partial one.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

// ---- Cursor ----------------------------------------------------------------------------------

bool CMarkup::ResetPosition() {
    // Puts the cursor in front of the first top-level element, where the next FindElement starts.
    parentPos_ = current_ = kNone;
    pathStarts_.clear();
    currentStart_ = 0;
    return true;
}

// Looks among siblings only, from the one after the current element, or from the parent's first
// child when there is none. An empty name matches the next element. On failure the cursor stays
// where it was, so a search for another name goes on from the same place.
bool CMarkup::FindElement(std::string_view name) {
    int node = current_ != kNone     ? nodes_[current_].next
               : parentPos_ != kNone ? nodes_[parentPos_].firstChild
                                     : firstTop_;
    if (node == kNone)
        return false;
    const int base = parentContentStart();
    for (; node != kNone; node = nodes_[node].next) {
        if (name.empty() || tagName(base + nodes_[node].offset) == name) {
            current_ = node;
            currentStart_ = base + nodes_[node].offset;
            return true;
        }
    }
    return false;
}

bool CMarkup::EnterElement() {
    if (current_ == kNone)
        return false;
    // pathStarts_ holds one entry for each entered element, and its last one belongs to
    // parentPos_. With no current element, FindElement begins at the first child and an insertion
    // goes behind the last.
    parentPos_ = current_;
    pathStarts_.push_back(currentStart_);
    current_ = kNone;
    return true;
}

bool CMarkup::LeaveElement() {
    if (parentPos_ == kNone)
        return false;
    // The element that was left becomes the current one, so the next FindElement goes on with its
    // later siblings.
    current_ = parentPos_;
    currentStart_ = pathStarts_.back();
    pathStarts_.pop_back();
    parentPos_ = nodes_[parentPos_].parent;
    return true;
}

// ---- Editing ---------------------------------------------------------------------------------

bool CMarkup::AddElement(std::string_view name) {
    if (!isValidName(name))
        return false;
    std::string line;
    // The 5 bytes are "<", "/>" and CR LF.
    line.reserve(name.size() + 5);
    line.append("<").append(name).append("/>").append(kLineEnd);
    return insertElements(line, nullptr);
}

// Parses the markup as a document of its own first, which checks it and yields the index that
// insertElements then takes over.
bool CMarkup::AddSubDoc(std::string_view subDoc) {
    CMarkup fragment;
    if (!fragment.SetDocument(subDoc) || fragment.firstTop_ == kNone)
        return false;
    // Only whole elements, each ending its line: text around them would become content of the
    // parent that no edit expects.
    const Node &first = fragment.nodes_[fragment.firstTop_];
    const Node &last = fragment.nodes_[fragment.lastTop_];
    // A last element that runs on to the end without an end tag would swallow the line end, and
    // the sum of offset and length would no longer show where its markup stops.
    const bool lastClosed = last.endTagLength != 0 || last.length == last.startTagLength;
    if (first.offset != 0 || !lastClosed ||
        subDoc.substr(static_cast<std::size_t>(last.offset + last.length)) != kLineEnd)
        return false;
    return insertElements(subDoc, &fragment);
}

// Builds the index from the elements the fragment has recorded instead of parsing its text, so
// their positions have to fit that text exactly.
bool CMarkup::AddSubDoc(const MarkupFragment &fragment) {
    const auto &elements = fragment.elements();
    if (elements.empty() || !fragment.complete())
        return false;
    CMarkup index;
    index.nodes_.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const MarkupFragment::Element &e = elements[i];
        Node &nd = index.nodes_[i];
        nd.length = e.length;
        nd.startTagLength = e.startTagLength;
        nd.endTagLength = e.endTagLength;
        nd.parent = e.parent < 0 ? kNone : e.parent;
        if (nd.parent == kNone) {
            nd.offset = e.start;
        } else {
            const MarkupFragment::Element &p = elements[static_cast<std::size_t>(e.parent)];
            // Turns an absolute start into one relative to the parent's content: a child at 17 in
            // a parent at 10 with a start tag of 5 bytes gets offset 2.
            nd.offset = e.start - (p.start + p.startTagLength);
        }
        index.linkLast(static_cast<int>(i));
    }
    return insertElements(fragment.str(), &index);
}

// Adds the nodes for markup already placed in the text and returns the last new top-level one,
// which becomes the current element. It relies on the parent's start tag length being up to date,
// as parentContentStart uses it.
int CMarkup::attach(int prev, int absoluteStart, std::string_view markup, const CMarkup *fragment) {
    if (!fragment)
        return linkNew(prev, absoluteStart, static_cast<int>(markup.size()));
    // The fragment's index moves over whole: its top elements become children of the parent
    // position, after `prev`; inner offsets are relative to their parents and stay as they are.
    const int base = static_cast<int>(nodes_.size());
    const int parent = parentPos_;
    // Top-level offsets in the fragment count from the start of the markup; adding this makes them
    // count from the parent's content.
    const int shift = absoluteStart - parentContentStart();
    // Node numbers move up by the nodes already present, while kNone has to stay kNone.
    const auto moved = [base](int index) { return index == kNone ? kNone : index + base; };
    for (Node nd : fragment->nodes_) {
        if (nd.parent == kNone) {
            nd.offset += shift;
            nd.parent = parent;
        } else {
            nd.parent += base;
        }
        nd.firstChild = moved(nd.firstChild);
        nd.lastChild = moved(nd.lastChild);
        nd.prev = moved(nd.prev);
        nd.next = moved(nd.next);
        nodes_.push_back(nd);
    }
    const int lastNew = fragment->lastTop_ + base;
    // Comes last, as it replaces the outer prev and next of the run, which the loop copied as
    // kNone.
    linkChain(parent, prev, fragment->firstTop_ + base, lastNew);
    return lastNew;
}

bool CMarkup::insertElements(std::string_view markup, const CMarkup *fragment) {
    // Where the last inserted top element starts, relative to the markup.
    const int lastOffset = fragment ? fragment->nodes_[fragment->lastTop_].offset : 0;
    const int parent = parentPos_;
    // The insertion goes behind the current element, else behind the parent's last child, else
    // behind the last top-level element.
    const int after = current_ != kNone ? current_
                      : parent != kNone ? nodes_[parent].lastChild
                                        : lastTop_;

    if (after != kNone || parent == kNone) {
        std::size_t pos = text_.size();
        if (after != kNone) {
            // Land in front of the next tag, after the line break that ended the previous element.
            const int afterStart =
                after == current_ ? currentStart_ : parentContentStart() + nodes_[after].offset;
            const std::size_t end = afterStart + nodes_[after].length;
            pos = end;
            // In "<a/>", CR LF, "<b/>" the scan moves from 4 to 6, so the new line lands right
            // before b. If text follows instead of a tag, the position goes back to the element's
            // end, leaving the white space with that text.
            while (pos < text_.size() && isSpace(text_[pos]))
                ++pos;
            if (pos < text_.size() && text_[pos] != '<')
                pos = end;
        }
        if (!canGrow(markup.size()))
            return false;
        text_.insert(pos, markup);
        const int node = attach(after, static_cast<int>(pos), markup, fragment);
        // Starting from the last new node moves only the elements behind the insertion; the new
        // ones already have their final offsets.
        propagate(node, static_cast<int>(markup.size()));
        current_ = node;
        currentStart_ = static_cast<int>(pos) + lastOffset;
        return true;
    }

    // The parent has no child elements yet.
    const int start = pathStarts_.back();
    // This reference is valid only until attach adds to nodes_, so the parent's fields are updated
    // before that call.
    Node &p = nodes_[parent];
    if (isEmptyTag(parent, start)) {
        // "<p .../>" becomes "<p ...>" CR LF "<name/>" CR LF "</p>".
        const std::string_view parentName = tagName(start);
        std::string insert;
        insert.reserve(markup.size() + parentName.size() + 5);
        insert.append(">").append(kLineEnd).append(markup).append("</").append(parentName);
        if (!canGrow(insert.size()))
            return false;
        // The insertion takes the place of the '/', and the old '>' closes the new end tag. "<p/>"
        // with a 6-byte line gets 12 bytes for 1, so delta is 11 and the length goes from 4 to 15.
        const std::size_t slash = start + p.startTagLength - 2;
        text_.replace(slash, 1, insert);
        const int delta = static_cast<int>(insert.size()) - 1;
        p.startTagLength -= 1;
        p.endTagLength = static_cast<int>(parentName.size()) + 3;
        p.length += delta;
        const int childStart = static_cast<int>(slash + 1 + kLineEnd.size());
        current_ = attach(kNone, childStart, markup, fragment);
        currentStart_ = childStart + lastOffset;
        // Starts at the parent, whose own length was already raised above; starting at the new
        // child would count delta twice.
        propagate(parent, delta);
        return true;
    }

    // "<p></p>": the new line goes between the tags; content that already ends a line (as in
    // "<p>" CR LF "</p>") needs no extra line break in front.
    const std::size_t contentBegin = start + p.startTagLength;
    const std::size_t contentEnd = start + p.length - p.endTagLength;
    const bool lineEnded = contentEnd > contentBegin && text_[contentEnd - 1] == '\n';
    const std::string insert =
        lineEnded ? std::string(markup) : std::string(kLineEnd).append(markup);
    if (!canGrow(insert.size()))
        return false;
    text_.insert(contentEnd, insert);
    // Skips the line break if one was put in front: in "<p></p>" at 0 a 6-byte line makes an
    // insertion of 8 at 3, and the child starts at 5.
    const int childStart = static_cast<int>(contentEnd + insert.size() - markup.size());
    const int node = attach(kNone, childStart, markup, fragment);
    propagate(node, static_cast<int>(insert.size()));
    current_ = node;
    currentStart_ = childStart + lastOffset;
    return true;
}

// Walks over the attributes of the current start tag, replaces the value of the first one with
// this name or adds a new one. The value goes in between double quotes unchanged, so it has to be
// escaped beforehand.
bool CMarkup::setAttributeText(std::string_view name, const std::string &escapedValue) {
    if (current_ == kNone || !isValidName(name))
        return false;
    const std::size_t start = currentStart_;
    const std::size_t limit = start + nodes_[current_].startTagLength - 1; // the closing '>'
    std::size_t i = nameEnd(text_, start + 1, limit);
    // Follows the end of the last attribute seen, so a new one goes before any closing space and
    // slash: <a b="1" /> becomes <a b="1" c="2" />.
    std::size_t appendAt = i;
    std::size_t replaceFrom = std::string::npos, replaceTo = 0;
    std::string replacement;
    while (i < limit) {
        if (isSpace(text_[i])) {
            ++i;
            continue;
        }
        if (text_[i] == '/')
            break;
        if (text_[i] == '"' || text_[i] == '\'') { // stray quoted text: step over it whole
            const std::size_t q = text_.find(text_[i], i + 1);
            // A quote without a partner inside the tag gives npos or a place beyond it, and the
            // rest of the tag is then skipped.
            i = q < limit ? q + 1 : limit;
            continue;
        }
        const std::size_t attrBegin = i;
        i = nameEnd(text_, i, limit);
        // A stray '=' is no name and does not move i, so it is stepped over here; otherwise the
        // loop would not end.
        if (i == attrBegin) {
            ++i;
            continue;
        }
        const std::size_t attrNameEnd = i;
        std::size_t k = i;
        while (k < limit && isSpace(text_[k]))
            ++k;
        std::size_t valueBegin = attrNameEnd, valueEnd = attrNameEnd;
        bool hasValue = false;
        if (k < limit && text_[k] == '=') {
            ++k;
            while (k < limit && isSpace(text_[k]))
                ++k;
            valueBegin = k;
            if (k < limit && (text_[k] == '"' || text_[k] == '\'')) {
                const std::size_t q = text_.find(text_[k], k + 1);
                valueEnd = q < limit ? q + 1 : limit;
            } else {
                // A value without quotes ends at a space, a slash or the end of the tag.
                while (k < limit && !isSpace(text_[k]) && text_[k] != '/')
                    ++k;
                valueEnd = k;
            }
            hasValue = true;
            i = valueEnd;
        }
        appendAt = i;
        if (std::string_view(text_).substr(attrBegin, attrNameEnd - attrBegin) == name) {
            // The replaced range includes the old quotes, so a single-quoted value becomes a
            // double-quoted one. A name without a value gets an equals sign and the value added
            // behind it.
            replaceFrom = hasValue ? valueBegin : attrNameEnd;
            replaceTo = hasValue ? valueEnd : attrNameEnd;
            replacement.append(hasValue ? "\"" : "=\"").append(escapedValue).append("\"");
            break;
        }
    }
    if (replaceFrom == std::string::npos) {
        replaceFrom = replaceTo = appendAt;
        replacement.append(" ").append(name).append("=\"").append(escapedValue).append("\"");
    }
    // Checked before anything is changed, so a refusal leaves text and index as they were.
    if (!canGrow(replacement.size()))
        return false;
    text_.replace(replaceFrom, replaceTo - replaceFrom, replacement);
    // Signed, as a shorter value shrinks the tag: "100" replaced by "7" gives -2 with the quotes
    // counted on both sides.
    const int delta =
        static_cast<int>(replacement.size()) - static_cast<int>(replaceTo - replaceFrom);
    nodes_[current_].startTagLength += delta;
    nodes_[current_].length += delta;
    propagate(current_, delta);
    return true;
}

bool CMarkup::SetAttribute(std::string_view name, std::string_view value) {
    return setAttributeText(name, EscapeXml(value, true));
}

bool CMarkup::SetAttribute(std::string_view name, int value) {
    // Digits and a minus sign need no escaping.
    return setAttributeText(name, std::to_string(value));
}

bool CMarkup::SetContent(std::string_view text) {
    if (current_ == kNone)
        return false;
    Node &e = nodes_[current_];
    // Replacing the content would remove child elements from the text while their nodes stayed in
    // the index.
    if (e.firstChild != kNone)
        return false;
    const int start = currentStart_;
    const std::string escaped = EscapeXml(text, false);
    const bool emptyTag = isEmptyTag(current_, start);
    // An element without an end tag (malformed input) would lose all text up to its parent's end.
    if (!emptyTag && e.endTagLength == 0)
        return false;
    if (emptyTag && escaped.empty())
        return true;

    std::size_t from, to;
    std::string replacement;
    const std::string_view name = tagName(start);
    if (emptyTag) {
        // "<name .../>" becomes "<name ...>" text "</name>".
        from = start + e.startTagLength - 2;
        // Both '/' and '>' are replaced, since the replacement brings its own '>'. "<a/>" with the
        // text x becomes "<a>x</a>": 6 bytes for 2, so the length goes from 4 to 8.
        to = from + 2;
        replacement.append(">").append(escaped).append("</").append(name).append(">");
    } else {
        from = start + e.startTagLength;
        to = start + e.length - e.endTagLength;
        replacement = escaped;
    }
    if (!canGrow(replacement.size()))
        return false;
    if (emptyTag) {
        e.startTagLength -= 1;
        e.endTagLength = static_cast<int>(name.size()) + 3;
    }
    text_.replace(from, to - from, replacement);
    const int delta = static_cast<int>(replacement.size()) - static_cast<int>(to - from);
    // currentStart_ stays valid, as the change lies behind the element's start.
    e.length += delta;
    propagate(current_, delta);
    return true;
}

std::string CMarkup::GetContent() const {
    if (current_ == kNone)
        return {};
    const Node &e = nodes_[current_];
    // An element with children gives an empty string, as does one without an end tag, which
    // includes an empty tag; the caller cannot tell these from empty content.
    if (e.firstChild != kNone || e.endTagLength == 0)
        return {};
    const int start = currentStart_;
    return decodeContent(std::string_view(text_).substr(
        start + e.startTagLength, e.length - e.startTagLength - e.endTagLength));
}

} // namespace quillmark
