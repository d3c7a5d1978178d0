/*
 * Turns the stream's little-endian bytes into the reader's integers, floats, points and headers.
 * Each fixed-size read fills a local byte buffer and decodes it, so results do not depend on the
 * host's byte order. Strings are read in blocks of kNameStep bytes, and the position is then moved
 * back to just past the NUL. RequireBytes lets callers check a count against the bytes left before
 * they allocate.
 */
#include "import/3ds/file.h"
#include "platform/byte_order.h"
#include "platform/streams.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

namespace {

// Names grow their buffer by this many bytes at a time.
constexpr int64_t kNameStep = 50;

} // namespace

uint8_t TFile3DS::ReadByte() {
    uint8_t value = 0;
    stream_->ReadBuffer(&value, 1);
    return value;
}

int16_t TFile3DS::ReadShort() {
    uint8_t bytes[2];
    stream_->ReadBuffer(bytes, 2);
    return LoadI16LE(bytes);
}

uint16_t TFile3DS::ReadWord() {
    uint8_t bytes[2];
    stream_->ReadBuffer(bytes, 2);
    return LoadU16LE(bytes);
}

int32_t TFile3DS::ReadInteger() {
    uint8_t bytes[4];
    stream_->ReadBuffer(bytes, 4);
    return LoadI32LE(bytes);
}

uint32_t TFile3DS::ReadCardinal() {
    uint8_t bytes[4];
    stream_->ReadBuffer(bytes, 4);
    return LoadU32LE(bytes);
}

float TFile3DS::ReadSingle() {
    uint8_t bytes[4];
    stream_->ReadBuffer(bytes, 4);
    return LoadF32LE(bytes);
}

void TFile3DS::ReadData(uint32_t count, void* destination) {
    stream_->ReadBuffer(destination, count);
}

TPoint3DS TFile3DS::ReadPoint() {
    uint8_t bytes[12];
    stream_->ReadBuffer(bytes, 12);
    return {LoadF32LE(bytes), LoadF32LE(bytes + 4), LoadF32LE(bytes + 8)};
}

// The 14 bytes are one 16-bit word followed by three 32-bit words, taken in that order.
TTrackHeader3DS TFile3DS::ReadTrackHeader() {
    uint8_t bytes[14];
    stream_->ReadBuffer(bytes, 14);
    return {LoadU16LE(bytes), LoadU32LE(bytes + 2), LoadU32LE(bytes + 6), LoadU32LE(bytes + 10)};
}

TKeyHeader3DS TFile3DS::ReadKeyHeader() {
    TKeyHeader3DS key;
    key.Time = ReadCardinal();
    key.RFlags = ReadWord();
    // Each optional float is present only when its flag is set, and the floats are read in this
    // fixed order. With only the tension and bias flags set, a key is 4 + 2 + 4 + 4 = 14 bytes.
    if (key.RFlags & KEY_USES_TENS) {
        key.Tension = ReadSingle();
    }
    if (key.RFlags & KEY_USES_CONT) {
        key.Continuity = ReadSingle();
    }
    if (key.RFlags & KEY_USES_BIAS) {
        key.Bias = ReadSingle();
    }
    if (key.RFlags & KEY_USES_EASE_TO) {
        key.EaseTo = ReadSingle();
    }
    if (key.RFlags & KEY_USES_EASE_FROM) {
        key.EaseFrom = ReadSingle();
    }
    return key;
}

std::string TFile3DS::ReadString3DS() {
    // Reads a step of bytes at a time and puts the position back right after the NUL.
    std::string text;
    uint8_t step[kNameStep];
    for (;;) {
        // Read may return fewer bytes than asked, near the end of the stream. A result of zero or
        // less means the text ended without a NUL.
        const int64_t got = stream_->Read(step, kNameStep);
        if (got <= 0) {
            throw EReadError();
        }
        const uint8_t* begin = step;
        const uint8_t* end = begin + got;
        const uint8_t* nul = std::find(begin, end, uint8_t{0});
        text.append(reinterpret_cast<const char*>(begin), static_cast<size_t>(nul - begin));
        if (nul != end) {
            // For example, if 50 bytes were read and the NUL is at offset 10, the stream moves
            // back 39 bytes. This leaves the position right after the NUL.
            stream_->Seek(-(end - nul - 1), TSeekOrigin::soCurrent);
            return text;
        }
    }
}

void TFile3DS::RequireBytes(uint64_t count) {
    const int64_t left = stream_->Remaining();
    if (count > static_cast<uint64_t>(left)) {
        throw EReadError();
    }
}

} // namespace quorvane
