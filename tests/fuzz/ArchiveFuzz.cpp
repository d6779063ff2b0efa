// The archive stream's primitives over bytes: the input is read as a sequence of
// primitives, each chosen by the byte before it, until the bytes run out (ArchiveError,
// end of file, or bad format for an impossible string length). What was read is written
// to a new archive and must read back the same.
#include "FuzzSupport.h"

#include "os/Archive.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

enum Op { Byte, Bool, Word, SignedWord, Dword, Float, Double, Count, String, Unit, Bytes, OpCount };

struct Item {
    int op = Byte;
    std::uint64_t number = 0;   // integers, and the bits of floats and doubles
    std::wstring text;
    std::string bytes;

    bool operator==(const Item&) const = default;
};

Item readItem(os::Archive& ar, int op, std::size_t byteCount)
{
    Item it;
    it.op = op;
    switch (op) {
    case Byte: it.number = ar.readByte(); break;
    case Bool: it.number = ar.readBool(); break;
    case Word: it.number = ar.readWordUnsigned(); break;
    case SignedWord: it.number = static_cast<std::uint64_t>(static_cast<std::int64_t>(ar.readWord())); break;
    case Dword: it.number = ar.readDword(); break;
    case Float: {
        float f = ar.readFloat();
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        it.number = bits;
        break;
    }
    case Double: {
        double d = ar.readDouble();
        std::memcpy(&it.number, &d, sizeof d);
        break;
    }
    case Count: it.number = ar.readCount(); break;
    case String: it.text = ar.readString(); break;
    case Unit: it.number = ar.readUnit(); break;
    case Bytes: it.bytes = ar.readBytes(byteCount); break;
    }
    return it;
}

void writeItem(os::Archive& ar, const Item& it)
{
    switch (it.op) {
    case Byte: ar.writeByte(static_cast<std::uint8_t>(it.number)); break;
    case Bool: ar.writeBool(it.number != 0); break;
    case Word:
    case SignedWord: ar.writeWord(static_cast<std::uint32_t>(it.number)); break;
    case Dword: ar.writeDword(static_cast<std::uint32_t>(it.number)); break;
    case Float: {
        float f;
        const auto bits = static_cast<std::uint32_t>(it.number);
        std::memcpy(&f, &bits, sizeof f);
        ar.writeFloat(f);
        break;
    }
    case Double: {
        double d;
        std::memcpy(&d, &it.number, sizeof d);
        ar.writeDouble(d);
        break;
    }
    case Count: ar.writeCount(it.number); break;
    case String: ar.writeString(it.text); break;
    case Unit: ar.writeUnits(std::u16string(1, static_cast<char16_t>(it.number))); break;
    case Bytes: ar.writeBytes(it.bytes); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<Item> items;
    os::Archive in(os::Archive::Mode::Load, std::string(vxfuzz::bytes(data, size)));
    try {
        for (;;) {
            const std::uint8_t choice = in.readByte();
            const int op = choice % OpCount;
            // The byte count of a Bytes item comes from the choice's high bits.
            items.push_back(readItem(in, op, choice / OpCount));
        }
    } catch (const os::ArchiveError& e) {
        // The end of the bytes, or a string length no memory can hold (bad format).
        if (e.cause() == os::ArchiveError::Cause::BadFormat)
            return 0;
        if (e.cause() != os::ArchiveError::Cause::EndOfFile)
            vxfuzz::fault(std::string("a read that is not at the end failed: ") + e.what());
    }

    os::Archive out(os::Archive::Mode::Store);
    for (const Item& it : items)
        writeItem(out, it);
    os::Archive back(os::Archive::Mode::Load, out.memory());
    for (const Item& it : items)
        if (!(readItem(back, it.op, it.bytes.size()) == it))
            vxfuzz::fault("a primitive does not read back as it was written");
    if (back.position() != out.memory().size())
        vxfuzz::fault("bytes left after reading back");
    return 0;
}
