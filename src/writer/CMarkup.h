#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

class MarkupFragment;

// An XML document kept as one UTF-8 text and edited in place at a cursor.
//
// Editing preserves text: a loaded or set document is kept byte for byte and every operation
// changes only the characters it concerns. Inserted markup has a fixed layout (one element per
// line, CR LF line ends, no indentation, double-quoted attributes), so a part comes out the same
// whether it was built in one pass or loaded and amended step by step.
//
// The cursor is a parent position and a current element, each an element or none; "none, none"
// is the top of the document. Operations return false when they cannot apply and then change
// nothing.
class CMarkup {
public:
    // Replaces the whole text, indexes it and moves the cursor to the top. False (and an empty
    // document) only for a text too long to index.
    bool SetDocument(std::string_view text);

    // Reads a file, decoding UTF-16 (by byte-order mark or by its byte pattern) to UTF-8, and
    // remembers the mark and encoding for SaveFile. On failure the document is left empty.
    bool LoadFile(const std::filesystem::path &path);

    // Writes the text in the encoding it was loaded in (or the one its declaration names, UTF-8
    // by default), with a byte-order mark only when the loaded file had one.
    bool SaveFile(const std::filesystem::path &path) const;

    bool ResetPosition();

    // The first following sibling of the current element, or the first child of the parent
    // position when there is no current element, whose tag name equals `name` (any element when
    // `name` is empty). The cursor stays where it was when none matches.
    bool FindElement(std::string_view name = {});

    // Current element becomes the parent position, with no current element.
    bool EnterElement();

    // Parent position becomes the current element, its parent the parent position.
    bool LeaveElement();

    // Inserts "<name/>" CR LF after the current element (or after the last child of the parent
    // position) and makes it the current element.
    bool AddElement(std::string_view name);

    // Inserts `subDoc`, whole elements in the fixed layout each ending its line (as MarkupFragment
    // writes them), where AddElement would insert one, and makes the last of them the current
    // element. False, and nothing changed, for anything else.
    bool AddSubDoc(std::string_view subDoc);
    // The same for a fragment built with MarkupFragment, whose elements it indexes from the
    // fragment's own record instead of reading its text. False for an incomplete fragment.
    bool AddSubDoc(const MarkupFragment &fragment);

    // Replaces the value of an attribute of the current element or appends a new one.
    bool SetAttribute(std::string_view name, std::string_view value);
    bool SetAttribute(std::string_view name, int value);
    // Lengths and sizes are whole numbers in the file format: round them where they are made.
    bool SetAttribute(std::string_view name, double value) = delete;

    // Replaces the content of the current element, which must have no child elements.
    bool SetContent(std::string_view text);

    // Content of the current element with references decoded; empty when it has child elements.
    std::string GetContent() const;

    const std::string &GetDoc() const { return text_; }
    // Moves the text out (no copy of a long page) and leaves an empty document behind.
    std::string TakeDoc();

private:
    static constexpr int kNone = -1;

    // One element of the text. Offsets are relative to the start of the parent's content (to the
    // start of the text for top-level elements), so an edit moves only what follows it at each
    // level up, not every later element of the document.
    struct Node {
        int offset = 0;
        int length = 0;         // whole element, end tag included
        int startTagLength = 0; // "<name ...>" or "<name .../>"
        int endTagLength = 0;   // 0 for "<name/>" and for an element that was never closed
        int parent = kNone;
        int firstChild = kNone;
        int lastChild = kNone;
        int prev = kNone;
        int next = kNone;
    };

    enum class Encoding { Unknown, Utf8, Utf16Le, Utf16Be };

    void clearIndex();
    void parse();
    int parentContentStart() const;
    std::string_view tagName(int absoluteStart) const;
    bool isEmptyTag(int node, int absoluteStart) const;
    bool canGrow(std::size_t extra) const;
    int linkNew(int prev, int absoluteStart, int length);
    // Links stored siblings firstNew..lastNew, already linked among themselves, under `parent`
    // right after `prev` (first when prev is kNone); linkLast makes a stored node the last child
    // of its parent.
    void linkChain(int parent, int prev, int firstNew, int lastNew);
    void linkLast(int node);
    // Links the inserted markup's elements after `prev` under the parent position: one new element
    // without `fragment`, else the fragment's elements. Returns the last top one.
    int attach(int prev, int absoluteStart, std::string_view markup, const CMarkup *fragment);
    bool insertElements(std::string_view markup, const CMarkup *fragment);
    void propagate(int node, int delta);
    bool setAttributeText(std::string_view name, const std::string &escapedValue);

    std::string text_;
    std::vector<Node> nodes_;
    int firstTop_ = kNone;
    int lastTop_ = kNone;
    int parentPos_ = kNone;
    int current_ = kNone;
    // Absolute starts along the cursor: edits happen only at or after the cursor, so these stay
    // valid and navigation costs nothing per level of depth.
    std::vector<int> pathStarts_; // the parent position and its ancestors, outermost first
    int currentStart_ = 0;

    // Remembered from the last loaded file.
    bool utf8Bom_ = false;
    bool utf16LeBom_ = false;
    bool utf16BeBom_ = false;
    Encoding loadedEncoding_ = Encoding::Unknown;
};

} // namespace quillmark
