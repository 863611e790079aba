#pragma once
// Little-endian reading of record payloads and nested chunks.
//
// A reader works over a byte view that has a logical length and, possibly, fewer bytes
// actually present: the missing tail reads as zero bytes, as a block whose declared length
// runs past the end of its file does. Nothing is copied or allocated for that tail, so a
// huge declared length costs nothing. Reads past the logical length throw
// EndOfStreamError. Sub-views (nested chunks) share the bytes and keep their own position,
// so a consumer that reads too little or too much never moves the enclosing reader.
#include <bit>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/guid.h"

namespace Orvel::Common {

// Data ended before a read was complete. The record keeps the fields read so far.
class EndOfStreamError : public std::runtime_error {
 public:
  EndOfStreamError() : std::runtime_error("Unable to read beyond the end of the stream.") {}
};

// Malformed data inside a payload (for example a string length prefix of six bytes).
// The record keeps the fields read so far.
class FormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A negative length: nothing after it can be located, so the rest of the file is skipped.
class InvalidLengthError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The asset file that a resource record names is not in the package. The catalog sets
// such a record aside in its missing-record list.
class FileNotFoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ByteView {
  const std::uint8_t* data = nullptr;
  std::int64_t present = 0;  // bytes actually there
  std::int64_t length = 0;   // logical length, >= present; the rest reads as zeros
};

// The platform-style binary reader (save-slot chunks and record copies use it directly).
class BinaryReader {
 public:
  explicit BinaryReader(std::span<const std::uint8_t> bytes);
  explicit BinaryReader(ByteView view);
  virtual ~BinaryReader() = default;

  std::int64_t Position() const { return pos_; }
  std::int64_t Length() const { return view_.length; }
  // Bytes left before the logical end (0 when the position stands past it).
  std::int64_t Remaining() const { return pos_ < view_.length ? view_.length - pos_ : 0; }
  // Bytes left that are really there: loops over stored lists stop when this is 0.
  std::int64_t RemainingPresent() const { return pos_ < view_.present ? view_.present - pos_ : 0; }
  void Seek(std::int64_t position) { pos_ = position < 0 ? 0 : position; }

  std::uint8_t ReadByte() {
    if (pos_ < view_.present) return view_.data[pos_++];
    return static_cast<std::uint8_t>(readLittleSlow(1));
  }
  std::int8_t ReadSByte() { return static_cast<std::int8_t>(ReadByte()); }
  bool ReadBoolean() { return ReadByte() != 0; }
  std::int16_t ReadInt16() { return readFixed<std::int16_t>(); }
  std::uint16_t ReadUInt16() { return readFixed<std::uint16_t>(); }
  std::int32_t ReadInt32() { return readFixed<std::int32_t>(); }
  std::uint32_t ReadUInt32() { return readFixed<std::uint32_t>(); }
  std::int64_t ReadInt64() { return readFixed<std::int64_t>(); }
  std::uint64_t ReadUInt64() { return readFixed<std::uint64_t>(); }
  float ReadSingle() { return std::bit_cast<float>(readFixed<std::uint32_t>()); }
  double ReadDouble() { return std::bit_cast<double>(readFixed<std::uint64_t>()); }
  // Up to count bytes: fewer when the data ends first (no error), none for count <= 0.
  std::vector<std::uint8_t> ReadBytes(std::int32_t count);
  // The same into out, up to its size: the number of bytes read.
  std::int64_t ReadInto(std::span<std::uint8_t> out);
  // out.size() int16 values one after another (a grid's cells), as that many ReadInt16.
  void ReadInt16s(std::span<std::int16_t> out);
  // Unsigned 7-bit groups, least significant first, at most five bytes.
  std::int32_t Read7BitEncodedInt();
  // Length-prefixed UTF-8; invalid sequences become U+FFFD.
  virtual std::string ReadString();

  // The next n bytes as a view of their own (n must be within Remaining()).
  ByteView view(std::int64_t n) const;

 protected:
  std::string readPlainString();

 private:
  // Bytes that are all there are read in place (the common case, kept inline: record
  // payloads are mostly fixed-size fields); the rest goes through readLittleSlow.
  template <class T>
  T readFixed() {
    if (pos_ + static_cast<std::int64_t>(sizeof(T)) <= view_.present) {
      T v;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&v, view_.data + pos_, sizeof(T));
      } else {
        std::make_unsigned_t<T> u = 0;
        for (int i = static_cast<int>(sizeof(T)) - 1; i >= 0; --i) u = (u << 8) | view_.data[pos_ + i];
        v = static_cast<T>(u);
      }
      pos_ += static_cast<std::int64_t>(sizeof(T));
      return v;
    }
    return static_cast<T>(readLittleSlow(static_cast<int>(sizeof(T))));
  }
  std::uint64_t readLittleSlow(int n);              // past the bytes present: zeros, or EndOfStreamError
  void copyOut(std::uint8_t* out, std::int64_t n);  // n within Remaining()

  ByteView view_;
  std::int64_t pos_ = 0;
};

// The reader through which every record payload and nested chunk is parsed. Its string
// read can translate texts through a word list; the player never selects that mode.
class BinaryReaderWrapper : public BinaryReader {
 public:
  enum class DictionaryType { NOT_USE = 0, SYSTEM = 1, USER = 2 };
  using UserDictionary = std::map<std::pair<Guid, std::string>, std::string>;

  using BinaryReader::BinaryReader;

  std::string ReadString() override;

  static void init();
  static void SetToUseDictionary(DictionaryType type, const std::optional<std::string>& loadingPath);
  static void SetToUseDictionary(DictionaryType type, std::shared_ptr<const UserDictionary> dict);
  static std::shared_ptr<const std::unordered_map<std::string, std::string>> createSystemDict();
  static std::string getExecDir(bool withSeparator);

  // Reading set-up of a catalog load, only read while files are parsed.
  static inline DictionaryType dictType = DictionaryType::NOT_USE;
  static inline std::shared_ptr<const std::unordered_map<std::string, std::string>> wordDic;
  static inline std::shared_ptr<const UserDictionary> userDic;
  static inline std::optional<std::string> projectDir;
  // The record being read, per thread (record files are parsed on several at once).
  static inline thread_local Guid currentGuid;
  static inline thread_local Guid currentEventGuid;
  static inline thread_local std::string currentEventName;
  // Clears all of the shared reading state (the record being read: the calling thread's).
  static void reset() {
    dictType = DictionaryType::NOT_USE;
    wordDic.reset();
    userDic.reset();
    currentGuid = Guid();
    currentEventGuid = Guid();
    currentEventName.clear();
    projectDir.reset();
  }
};

// Decodes UTF-8, replacing each maximal invalid subsequence by U+FFFD.
std::string sanitizeUtf8(std::span<const std::uint8_t> bytes);

// A count, then up to that many entries, each read by each(i); the list ends with its data
// whatever count it declares.
template <class Each>
void readCounted(BinaryReader& r, Each each) {
  std::int32_t n = r.ReadInt32();
  for (std::int32_t i = 0; i < n && r.RemainingPresent() > 0; ++i) each(i);
}

// An enumeration stored as its 32-bit value.
template <class E>
E readEnum(BinaryReader& r) {
  return static_cast<E>(r.ReadInt32());
}

namespace Util {
// Up to 16 bytes: exactly 16 give that GUID, fewer (the data ended) the empty GUID.
Guid readGuid(BinaryReader& reader);
}  // namespace Util

}  // namespace Orvel::Common
