// DXF drawings: any text reads into a database or fails with a message; a drawing that
// was read is written with each handle once and below the header's handle seed, with no
// reference to a record it does not hold, and what was written reads back and writes the
// same text again.
#include "FuzzSupport.h"

#include "cad/DrawingFile.h"
#include "cad/DrawingStream.h"

#include <charconv>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

std::uint64_t hex(std::string_view s)
{
    s = trimmed(s);
    std::uint64_t v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v, 16);
    return v;
}

bool isReferenceCode(std::string_view code)
{
    int c = 0;
    std::from_chars(code.data(), code.data() + code.size(), c);
    return (c >= 330 && c < 370) || (c >= 390 && c < 400) || c == 480 || c == 481;
}

// The handles of the written text (group 5 of every record, 105 of dimension styles):
// none twice, all below $HANDSEED; every reference (owners, pointers, handles in xdata)
// 0 or the handle of a record the text holds.
void checkHandles(std::string_view text)
{
    std::uint64_t seed = 0;
    std::unordered_set<std::uint64_t> seen;
    std::string_view record, previousValue;
    bool inHeader = false;
    std::size_t pos = 0;
    auto line = [&] {
        const std::size_t end = text.find('\n', pos);
        std::string_view l = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        pos = end == std::string_view::npos ? text.size() : end + 1;
        return l;
    };
    std::string_view lastCode;
    std::vector<std::string_view> references;
    bool inXdata = false;
    while (pos < text.size()) {
        const std::string_view code = trimmed(line());
        const std::string_view value = trimmed(line());
        if (code == "1001")
            inXdata = true;
        if (isReferenceCode(code) || (code == "1005" && inXdata && !inHeader))
            references.push_back(value);
        if (code == "0") {
            record = value;
            inXdata = false;
        } else if (code == "2" && lastCode == "0" && previousValue == "SECTION") {
            inHeader = value == "HEADER";
        } else if (inHeader) {
            if (code == "5" && lastCode == "9" && previousValue == "$HANDSEED")
                seed = hex(value);
        } else if (code == "5" || (code == "105" && record == "DIMSTYLE")) {
            if (!seen.insert(hex(value)).second)
                vxfuzz::fault("the handle " + std::string(value) + " is written twice");
        }
        lastCode = code;
        previousValue = value;
    }
    for (std::uint64_t h : seen)
        if (h >= seed)
            vxfuzz::fault("a handle lies at or above the handle seed");
    for (std::string_view r : references)
        if (const std::uint64_t h = hex(r); h != 0 && !seen.count(h))
            vxfuzz::fault("a reference to " + std::string(r) + ", which the text does not hold");
}

// The text as a stream, so the reader's pieces can be made small.
class MemoryStream : public std::istream {
public:
    explicit MemoryStream(std::string_view text) : std::istream(nullptr)
    {
        char* p = const_cast<char*>(text.data());
        buffer_.set(p, p + text.size());
        rdbuf(&buffer_);
    }

private:
    struct Buffer : std::streambuf {
        void set(char* begin, char* end) { setg(begin, begin, end); }
    } buffer_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(vxfuzz::bytes(data, size));
    std::unique_ptr<cad::Database> db;
    std::string why;
    const cad::Status status = cad::readDrawingFromString(text, db, &why);
    // Read from a stream in small pieces (a value torn across pieces, a record across
    // many), or in pieces large enough that they are read on a thread of their own, the
    // same drawing or the same refusal.
    std::unique_ptr<cad::Database> streamed;
    std::string streamedWhy;
    const std::size_t piece = size > 8192 && size % 2 == 0 ? 4096 : 1 + size % 37;
    const cad::Status streamedStatus = cad::readDrawingFromStream(
        [&text]() -> std::unique_ptr<std::istream> { return std::make_unique<MemoryStream>(text); }, streamed,
        &streamedWhy, piece);
    if (streamedStatus != status || streamedWhy != why)
        vxfuzz::fault("read from a stream, the drawing gives another result: " + streamedWhy + " / " + why);
    if (status != cad::Status::Success) {
        if (why.empty())
            vxfuzz::fault("a drawing was refused without a reason");
        return 0;
    }
    const std::string written = cad::writeDrawingToString(*db);
    streamed->setFingerprintGuid(db->fingerprintGuid());  // made afresh where the file has none
    if (cad::writeDrawingToString(*streamed) != written)
        vxfuzz::fault("a drawing read from a stream is written differently");
    checkHandles(written);
    std::unique_ptr<cad::Database> again;
    why.clear();
    if (cad::readDrawingFromString(written, again, &why) != cad::Status::Success)
        vxfuzz::fault("a drawing written by the stand-in does not read back: " + why);
    if (cad::writeDrawingToString(*again) != written)
        vxfuzz::fault("a drawing read back is written differently");
    return 0;
}
