// The module's resources: a .res image as GNU windres writes it, parsed once
// at start-up and looked up by type and name. Every read is bounds-checked:
// a damaged image is refused with a reason, never read past its end.
#include "system/resource.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

#include "backend/cp1252.h"
#include "backend/printable.h"

namespace plat::res {
namespace {

// A type or a name of a resource: an ordinal, or a text (ANSI).
struct Id {
    // Tells which of the two other fields counts; ordinal is stale or 0 when this is false.
    bool isOrdinal = false;
    uint16_t ordinal = 0;
    std::string text;
};

// One resource of the image. The data points into the caller's bytes and is not copied, which is
// why those bytes must outlive the table.
struct Entry {
    Id type, name;
    Blob data;
};

// Holds either a whole image that passed its checks or nothing, since Load fills it in one move at
// its end.
std::vector<Entry> g_entries;

// Formats the reason and returns false, so that a caller can write "return Fail(...)". A null
// error drops the reason; one longer than 255 characters is cut.
bool Fail(std::string *error, const char *format, ...) {
    if (error) {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        *error = line;
    }
    return false;
}

// A unit without an ANSI character becomes '?', so one unit gives exactly one char. StringSlot
// relies on that when it sizes its text in advance.
char ToAnsi(uint16_t unit) {
    int c = UnicodeToAnsi(unit);
    return c < 0 ? '?' : static_cast<char>(c);
}

std::string Upper(const std::string &s) {
    std::string u = s;
    // The cast to uint8_t keeps bytes from 0x80 up from turning negative where char is signed.
    for (char &c : u) c = static_cast<char>(AnsiUpperChar(static_cast<uint8_t>(c)));
    return u;
}

// A cursor over one byte range, little-endian. A read that would pass the
// end fails, and `problem` says why.
class Reader {
public:
    Reader(const uint8_t *base, size_t size, size_t pos = 0) : base_(base), size_(size), pos_(pos) {}

    // The start position may lie past the end, as for a header size of 4 read from position 8. The
    // subtraction would then wrap to a huge count, so 0 is given.
    size_t left() const { return pos_ <= size_ ? size_ - pos_ : 0; }
    const char *problem = "runs past the end";

    bool Word(uint16_t *v) {
        // The length is tested before anything is read, so a failed read leaves both the value and
        // the position as they were.
        if (left() < 2) return RunsPast();
        *v = static_cast<uint16_t>(base_[pos_] | base_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    // Takes the same 16 bits as two's complement: the word 0xFFFF gives -1.
    bool Signed(short *v) {
        uint16_t w;
        if (!Word(&w)) return false;
        *v = static_cast<short>(w);
        return true;
    }
    bool Dword(uint32_t *v) {
        if (left() < 4) return RunsPast();
        // The top byte is widened before its shift, because 0x80 << 24 does not fit a signed int.
        const uint8_t *p = base_ + pos_;
        *v = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        pos_ += 4;
        return true;
    }
    bool Skip(size_t n) {
        // Compares with what is left instead of adding n to the position, a sum that could wrap.
        if (left() < n) return RunsPast();
        pos_ += n;
        return true;
    }
    // DWORD boundaries count from the start of the range.
    bool AlignDword() { return Skip((4 - pos_ % 4) % 4); }

    // A zero-terminated UTF-16 text, converted to ANSI.
    bool Text(std::string *out) {
        std::string s;
        for (;;) {
            uint16_t unit = 0;
            // Tested here rather than left to Word, so that the message names the missing
            // terminator. The caller's string is not touched on failure.
            if (left() < 2) {
                problem = "has a text without terminator";
                return false;
            }
            Word(&unit);
            if (unit == 0) break;
            s += ToAnsi(unit);
        }
        *out = std::move(s);
        return true;
    }
    // 0xFFFF and an ordinal, or a zero-terminated text.
    bool IdOrText(Id *id) {
        size_t start = pos_;
        uint16_t first;
        if (!Word(&first)) return false;
        if (first == 0xFFFF) {
            id->isOrdinal = true;
            id->text.clear();
            return Word(&id->ordinal);
        }
        // The word was no ordinal mark but the text's first unit, or its terminator, so it is read
        // again as text. An empty text thus takes 2 bytes and an ordinal 4.
        pos_ = start;
        id->isOrdinal = false;
        return Text(&id->text);
    }

private:
    bool RunsPast() {
        problem = "runs past the end";
        return false;
    }
    const uint8_t *base_;
    size_t size_, pos_;
};

// How a menu or class name of a template reads when it is an ordinal.
std::string OrdinalText(const Id &id) {
    // Ordinal 5 reads "#5"; ordinal 0 gives an empty text, the same as an absent name.
    if (!id.isOrdinal) return id.text;
    return id.ordinal ? "#" + std::to_string(id.ordinal) : std::string();
}

// A name as its messages quote it: the image's bytes are not to be trusted.
std::string Describe(const Id &id) {
    return id.isOrdinal ? std::to_string(id.ordinal) : "\"" + Printable(id.text) + "\"";
}

bool NameMatches(const Id &name, LPCSTR wanted) {
    if (IS_INTRESOURCE(wanted)) return name.isOrdinal && name.ordinal == LOWORD((uintptr_t)wanted);
    return !name.isOrdinal && name.text == Upper(wanted);
}

// A linear search in file order: of two entries with the same type and name, the first wins. The
// pointer holds until the next Load or Unload.
const Entry *FindEntry(uint16_t type, LPCSTR name) {
    for (const Entry &e : g_entries)
        if (e.type.isOrdinal && e.type.ordinal == type && NameMatches(e.name, name)) return &e;
    return nullptr;
}

// The slot of one string in a block of sixteen: a WORD length and that many
// UTF-16 units. False when the block ends before the slot does.
bool StringSlot(const Blob &block, unsigned slot, std::string *out) {
    Reader r(block.data, block.size);
    // Slots vary in length, so slot n is reached by walking over the n before it. The loop ends at
    // the wanted slot or at the first one that does not fit.
    for (unsigned i = 0;; ++i) {
        uint16_t length;
        // The whole text is known to fit from here on, so the results of the Word and Skip calls
        // below need no test.
        if (!r.Word(&length) || r.left() < 2u * length) return false;
        if (i == slot) {
            std::string s(length, '\0');
            for (uint16_t k = 0; k < length; ++k) {
                uint16_t unit = 0;
                r.Word(&unit);
                s[k] = ToAnsi(unit);
            }
            *out = std::move(s);
            return true;
        }
        r.Skip(2u * length);
    }
}

bool ParseEntries(const uint8_t *data, size_t size, std::vector<Entry> *entries, std::string *error) {
    const size_t kEmptyEntry = 32;
    if (!data || size < kEmptyEntry) return Fail(error, "resource image: %zu bytes, too short for a .res file", size);
    size_t pos = 0;
    while (pos < size) {
        // Each entry gets a reader of its own, so offsets and DWORD alignment count from the
        // entry's start.
        Reader r(data + pos, size - pos);
        uint32_t dataSize, headerSize;
        if (!r.Dword(&dataSize) || !r.Dword(&headerSize))
            return Fail(error, "resource image: entry at offset %zu: header runs past the end", pos);
        if (headerSize > size - pos)
            return Fail(error, "resource image: entry at offset %zu: header size %u runs past the end", pos,
                        headerSize);
        // Starts after the two size fields and ends at the header's stated size, so a name without
        // terminator cannot run on into the data. A header size below 8 leaves nothing to read and
        // fails here, so the loop cannot stand still.
        Reader header(data + pos, headerSize, 8);
        Entry e;
        if (!header.IdOrText(&e.type) || !header.IdOrText(&e.name) || !header.AlignDword() || !header.Skip(16))
            return Fail(error, "resource image: entry at offset %zu: header %s", pos, header.problem);
        // The subtraction cannot wrap, as the header size was checked against the same remainder
        // above.
        if (dataSize > size - pos - headerSize)
            return Fail(error, "resource image: entry at offset %zu: data size %u runs past the end", pos, dataSize);
        bool empty =
            e.type.isOrdinal && e.type.ordinal == 0 && e.name.isOrdinal && e.name.ordinal == 0 && dataSize == 0;
        // The first entry must be exactly 32 bytes: 8 of sizes, 4 each for type and name as
        // ordinal 0, and 16 of fixed fields. Later empty entries are accepted and dropped.
        if (pos == 0 && (!empty || headerSize != kEmptyEntry))
            return Fail(error, "resource image: not a .res file (no empty first entry)");
        if (!empty) {
            e.data = {data + pos + headerSize, dataSize};
            entries->push_back(std::move(e));
        }
        // Entries start on DWORD boundaries; the last may end without padding.
        pos += headerSize + dataSize;
        // A 32-byte header with 5 bytes of data ends at 37 and moves on to 40. This may step past
        // size, which simply ends the loop.
        pos += (4 - pos % 4) % 4;
    }
    return true;
}

// The resources whose structure this layer reads itself are checked once,
// so that a later look-up never meets a damaged one.
bool CheckEntry(const Entry &e, std::string *error) {
    // A type given as text is none of those read here, so it passes unchecked.
    if (!e.type.isOrdinal) return true;
    switch (e.type.ordinal) {
    case RT_STRING: {
        std::string ignored;
        // Reaching the last slot, 15, means walking all sixteen, so this one call checks the whole
        // block.
        if (!StringSlot(e.data, 15, &ignored))
            return Fail(error, "string block %s runs past the end", Describe(e.name).c_str());
        return true;
    }
    case RT_DIALOG: {
        DialogTemplate ignored;
        std::string why;
        // A full trial parse whose result is thrown away; the template is parsed again when it is
        // wanted.
        if (!ParseDialog(e.data, &ignored, &why))
            return Fail(error, "dialog %s: %s", Describe(e.name).c_str(), why.c_str());
        return true;
    }
    case RT_GROUP_ICON: {
        Reader r(e.data.data, e.data.size);
        uint16_t count = 0;
        if (!r.Skip(4) || !r.Word(&count))
            return Fail(error, "icon group %s: header runs past the end", Describe(e.name).c_str());
        if (count == 0) return Fail(error, "icon group %s holds no image", Describe(e.name).c_str());
        // Dividing avoids a product: a group of 34 bytes has 28 left after its header, room for 2
        // images of 14.
        if (r.left() / 14 < count)
            return Fail(error, "icon group %s: %u images do not fit its %zu bytes", Describe(e.name).c_str(), count,
                        e.data.size);
        return true;
    }
    default: return true;
    }
}

const char *ClassName(uint16_t ordinal) {
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

bool ParseItem(Reader &r, int index, DialogItem *item, std::string *error) {
    Id cls, text;
    uint16_t extra;
    // The order of the reads is the layout of an item. The reader is shared by all items, so each
    // one starts where the last ended, after padding, and the creation data must be skipped even
    // though it is not kept.
    if (!r.AlignDword() || !r.Dword(&item->style) || !r.Dword(&item->exStyle) || !r.Signed(&item->x) ||
        !r.Signed(&item->y) || !r.Signed(&item->cx) || !r.Signed(&item->cy) || !r.Word(&item->id) ||
        !r.IdOrText(&cls) || !r.IdOrText(&text) || !r.Word(&extra) || !r.Skip(extra))
        return Fail(error, "item %d %s", index, r.problem);
    if (cls.isOrdinal) {
        const char *name = ClassName(cls.ordinal);
        if (!name) return Fail(error, "item %d has the unknown class ordinal 0x%X", index, cls.ordinal);
        item->className = name;
    } else {
        // Upper case makes a class given by name compare equal to the names that ordinals map to.
        item->className = Upper(cls.text);
    }
    item->textIsOrdinal = text.isOrdinal;
    item->textOrdinal = text.isOrdinal ? text.ordinal : 0;
    item->text = text.text;
    return true;
}

}  // namespace

bool Load(const uint8_t *data, size_t size, std::string *error) {
    // The old table goes first, so a refused image leaves no resources at all, not the previous
    // ones.
    Unload();
    std::vector<Entry> entries;
    if (!ParseEntries(data, size, &entries, error)) return false;
    for (const Entry &e : entries)
        if (!CheckEntry(e, error)) return false;
    g_entries = std::move(entries);
    return true;
}

void Unload() { g_entries.clear(); }

bool Find(uint16_t type, LPCSTR name, Blob *out) {
    const Entry *e = FindEntry(type, name);
    if (!e) return false;
    *out = e->data;
    return true;
}

bool FindIconImage(LPCSTR groupName, Blob *out) {
    // The group: a 6-byte header, then 14-byte entries whose last WORD is
    // the RT_ICON ordinal of the image.
    Blob group;
    if (!Find(RT_GROUP_ICON, groupName, &group)) return false;
    // Position 18 is the last WORD of the first entry. Load has checked that a group holds at
    // least one whole entry, 20 bytes with the header.
    Reader r(group.data, group.size, 6 + 12);
    uint16_t ordinal;
    return r.Word(&ordinal) && Find(RT_ICON, MAKEINTRESOURCE(ordinal), out);
}

bool FindString(uint16_t id, std::string *out) {
    Blob block;
    std::string text;
    // Blocks are numbered from 1 and hold 16 texts each: id 100 is slot 4 of block 7. An empty
    // slot counts as absent, since a block has slots for unused ids too.
    if (!Find(RT_STRING, MAKEINTRESOURCE((id >> 4) + 1), &block) || !StringSlot(block, id & 15, &text) || text.empty())
        return false;
    *out = std::move(text);
    return true;
}

bool ParseDialog(const Blob &blob, DialogTemplate *out, std::string *error) {
    Reader r(blob.data, blob.size);
    // Filled locally and moved out at the end, so a damaged template leaves the caller's
    // unchanged.
    DialogTemplate t;
    uint16_t count;
    if (!r.Dword(&t.style) || !r.Dword(&t.exStyle) || !r.Word(&count) || !r.Signed(&t.x) || !r.Signed(&t.y) ||
        !r.Signed(&t.cx) || !r.Signed(&t.cy))
        return Fail(error, "template header %s", r.problem);
    // A first DWORD of 0xFFFF0001 marks the extended form, whose fields are laid out differently;
    // reading on would take them for the wrong ones.
    if ((t.style & 0xFFFF) == 1 && t.style >> 16 == 0xFFFF)
        return Fail(error, "extended dialog templates are not supported");
    Id menu, cls;
    if (!r.IdOrText(&menu) || !r.IdOrText(&cls) || !r.Text(&t.caption))
        return Fail(error, "template menu, class or caption %s", r.problem);
    t.menu = OrdinalText(menu);
    t.className = OrdinalText(cls);
    // The font fields are present just when the style has this bit. Reading them without it would
    // eat into the first item.
    if ((t.style & DS_SETFONT) && (!r.Word(&t.pointSize) || !r.Text(&t.faceName)))
        return Fail(error, "template font %s", r.problem);
    // The smallest item: 18 bytes of fields, empty class and text, no data.
    const size_t kSmallestItem = 24;
    // Bounds the count before memory is taken for it: with 100 bytes left, 5 items are refused.
    // Padding is not counted, so ParseItem still checks each read.
    if (count > r.left() / kSmallestItem)
        return Fail(error, "%u items cannot fit in the %zu bytes left", count, r.left());
    t.items.resize(count);
    for (int i = 0; i < count; ++i)
        if (!ParseItem(r, i, &t.items[i], error)) return false;
    *out = std::move(t);
    return true;
}

}  // namespace plat::res
