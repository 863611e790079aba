/*
 * Decodes little-endian numbers, length-prefixed strings and GUIDs from a view whose declared
 * length may exceed the bytes present; the absent tail reads as zeros. Reads advance pos_, working
 * in place when the whole range is present and going through copyOut otherwise. Strings are made
 * valid UTF-8 by sanitizeUtf8, and the wrapper's ReadString then translates them with the
 * dictionary chosen earlier through SetToUseDictionary.
 */
#include "data/binary_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

namespace Orvel::Common {

BinaryReader::BinaryReader(std::span<const std::uint8_t> bytes)
    : view_{bytes.data(), static_cast<std::int64_t>(bytes.size()), static_cast<std::int64_t>(bytes.size())} {}

BinaryReader::BinaryReader(ByteView view) : view_(view) {
  // Establishes 0 <= present <= length, which the copying code and the end checks rely on.
  if (view_.present < 0) view_.present = 0;
  if (view_.length < view_.present) view_.length = view_.present;
}

// Copies the present bytes and fills the rest with zeros: with present 10, pos_ 8 and n 4, two
// bytes are copied and two zeroed. It does not check the declared length, so callers first check
// or clamp n against Remaining().
void BinaryReader::copyOut(std::uint8_t* out, std::int64_t n) {
  std::int64_t real = 0;
  if (pos_ < view_.present) real = std::min(n, view_.present - pos_);
  if (real > 0) std::memcpy(out, view_.data + pos_, static_cast<std::size_t>(real));
  if (n > real) std::memset(out + real, 0, static_cast<std::size_t>(n - real));
  pos_ += n;
}

// n may be at most 8, the size of the local buffer and of the result.
std::uint64_t BinaryReader::readLittleSlow(int n) {
  if (Remaining() < n) {
    pos_ = std::max(pos_, view_.length);  // a short read consumes what was there
    throw EndOfStreamError();
  }
  std::uint8_t buf[8];
  const std::uint8_t* bytes = buf;
  if (pos_ + n <= view_.present) {
    bytes = view_.data + pos_;  // all there: read in place
    pos_ += n;
  } else {
    copyOut(buf, n);
  }
  std::uint64_t v = 0;
  // Goes from the last byte to the first, so the bytes 34 12 give 0x1234 on a host of either byte
  // order.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  return v;
}

// Returns the number of bytes read, which is less than the span's size near the end; the remainder
// of the span is left untouched.
std::int64_t BinaryReader::ReadInto(std::span<std::uint8_t> out) {
  std::int64_t n = std::min<std::int64_t>(static_cast<std::int64_t>(out.size()), Remaining());
  if (n > 0) copyOut(out.data(), n);
  return n;
}

void BinaryReader::ReadInt16s(std::span<std::int16_t> out) {
  if (out.empty()) return;  // an empty span may have no storage to copy into
  const auto bytes = static_cast<std::int64_t>(out.size_bytes());
  // A plain memory copy is right only if the host stores integers in the stream's byte order and
  // all bytes are present; otherwise the values are read one at a time.
  if (std::endian::native == std::endian::little && pos_ + bytes <= view_.present) {
    std::memcpy(out.data(), view_.data + pos_, out.size_bytes());
    pos_ += bytes;
    return;
  }
  for (std::int16_t& v : out) v = ReadInt16();
}

std::vector<std::uint8_t> BinaryReader::ReadBytes(std::int32_t count) {
  std::vector<std::uint8_t> out;
  if (count <= 0) return out;
  // Clamped before the resize, so a count beyond the end yields a shorter vector and allocates no
  // more than what remains.
  std::int64_t n = std::min<std::int64_t>(count, Remaining());
  out.resize(static_cast<std::size_t>(n));
  if (n > 0) copyOut(out.data(), n);
  return out;
}

// Each byte carries seven bits, lowest group first, and a set high bit means another byte follows:
// AC 02 gives 44 + (2 << 7) = 300.
std::int32_t BinaryReader::Read7BitEncodedInt() {
  // Five groups make 35 bits, so a 64-bit value keeps the excess visible to the range check.
  std::uint64_t value = 0;
  for (int i = 0; i < 5; ++i) {
    std::uint8_t b = ReadByte();
    value |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
    if ((b & 0x80) == 0) {
      if (value > 0x7FFFFFFFu) throw FormatError("Invalid 7-bit encoded length: the value exceeds 2147483647.");
      return static_cast<std::int32_t>(value);
    }
  }
  throw FormatError("Too many bytes in what should have been a 7-bit encoded integer.");
}

std::string BinaryReader::readPlainString() {
  std::int32_t length = Read7BitEncodedInt();
  if (length == 0) return {};
  // Checked before the buffer below is allocated, so a length beyond the end costs no memory.
  if (Remaining() < length) {
    pos_ = std::max(pos_, view_.length);
    throw EndOfStreamError();
  }
  // Fully present (the common case): decode in place, no copy.
  if (pos_ + length <= view_.present) {
    std::string s = sanitizeUtf8(std::span<const std::uint8_t>(view_.data + pos_, static_cast<std::size_t>(length)));
    pos_ += length;
    return s;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  copyOut(bytes.data(), length);
  return sanitizeUtf8(bytes);
}

std::string BinaryReader::ReadString() { return readPlainString(); }

// Describes the next n bytes without copying them or moving pos_, so the result is usable only
// while the underlying bytes live.
ByteView BinaryReader::view(std::int64_t n) const {
  ByteView v;
  // The minimum keeps the pointer within the present bytes when pos_ is already in the zero tail.
  v.data = view_.data + std::min(pos_, view_.present);
  v.length = n;
  v.present = pos_ < view_.present ? std::min(n, view_.present - pos_) : 0;
  return v;
}

// ---- UTF-8 ----

std::string sanitizeUtf8(std::span<const std::uint8_t> bytes) {
  // U+FFFD in UTF-8.
  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  const std::size_t n = bytes.size();
  // Most texts are ASCII: the run before the first other byte is taken as it is.
  std::size_t i = 0;
  for (std::uint64_t word; i + 8 <= n; i += 8) {  // eight bytes at a time while no high bit is set
    // memcpy permits an unaligned read. On a hit, i stays at the start of the word and the byte
    // loop finds the exact position.
    std::memcpy(&word, bytes.data() + i, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  while (i < n && bytes[i] < 0x80) ++i;
  std::string out(reinterpret_cast<const char*>(bytes.data()), i);
  if (i == n) return out;
  out.reserve(n);
  while (i < n) {
    std::uint8_t b = bytes[i];
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    int need = 0;
    // Range allowed for the second byte. The cases below narrow it to refuse overlong forms after
    // E0 and F0, and code points above U+10FFFF after F4.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence, so each becomes its
      // own replacement.
      out += kReplacement;
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int got = 0;
    while (got < need && j < n) {
      std::uint8_t c = bytes[j];
      std::uint8_t l = got == 0 ? lo : 0x80, h = got == 0 ? hi : 0xBF;
      if (c < l || c > h) break;
      ++j;
      ++got;
    }
    if (got == need) {
      out.append(reinterpret_cast<const char*>(bytes.data() + i), j - i);
    } else {
      out += kReplacement;  // the maximal invalid prefix becomes one replacement character
    }
    // Resumes at the byte that broke the sequence, so valid text after it survives: E2 82 41
    // becomes one replacement character and "A".
    i = j;
  }
  return out;
}

// ---- translation word lists (never selected by the player) ----

namespace {

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  if (from.empty()) return s;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Skips the inserted text, otherwise a replacement that contains the search text would loop
    // forever.
    pos += to.size();
  }
  return s;
}

// Empty pieces are kept and at least one piece is returned, so join with the same separator
// restores the text exactly.
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t p = s.find(sep, start);
    if (p == std::string::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::string join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out.push_back(sep);
    out += parts[i];
  }
  return out;
}

// A match of the whole text wins. Failing that, only text with tabs is taken apart, first into
// fields and then into lines, and pieces without an entry stay as they are.
std::string translateSystem(const std::string& text, const std::unordered_map<std::string, std::string>& dic) {
  if (auto it = dic.find(text); it != dic.end()) return it->second;
  if (text.find('\t') == std::string::npos) return text;
  std::vector<std::string> fields = split(text, '\t');
  for (auto& field : fields) {
    std::vector<std::string> pieces = split(field, '\n');
    for (auto& piece : pieces) {
      // Dictionary keys hold a real CR LF where the text has a backslash and "n", so the piece is
      // converted for the lookup and the translation converted back.
      auto it = dic.find(replaceAll(piece, "\\n", "\r\n"));
      if (it != dic.end()) piece = replaceAll(it->second, "\r\n", "\\n");
    }
    field = join(pieces, '\n');
  }
  return join(fields, '\t');
}

std::string translateUser(const std::string& text, const BinaryReaderWrapper::UserDictionary& dic) {
  if (text.find('\t') == std::string::npos) {
    auto it = dic.find({BinaryReaderWrapper::currentGuid, text});
    return it != dic.end() ? it->second : text;
  }
  std::vector<std::string> fields = split(text, '\t');
  for (auto& field : fields) {
    std::string key = replaceAll(replaceAll(field, "\n", ""), "\\n", "\r\n");
    // Fields are compared with the text half of the key only, and the first match in iteration
    // order is used; the GUID half matters just for text without tabs.
    for (const auto& [k, v] : dic) {
      if (k.second == key) {
        field = v;
        break;
      }
    }
  }
  return join(fields, '\t');
}

}  // namespace

std::string BinaryReaderWrapper::ReadString() {
  std::string s = readPlainString();
  switch (dictType) {
    case DictionaryType::NOT_USE:
      return s;
    case DictionaryType::SYSTEM:
      return wordDic ? translateSystem(s, *wordDic) : s;
    case DictionaryType::USER:
      return userDic ? translateUser(s, *userDic) : s;
  }
  return s;
}

// Loads the word list for SYSTEM and drops it for the other types.
void BinaryReaderWrapper::init() { wordDic = dictType == DictionaryType::SYSTEM ? createSystemDict() : nullptr; }

void BinaryReaderWrapper::SetToUseDictionary(DictionaryType type, const std::optional<std::string>& loadingPath) {
  // Must be stored before init(), because createSystemDict looks for the file there.
  projectDir = loadingPath;
  dictType = type;
  init();
}

void BinaryReaderWrapper::SetToUseDictionary(DictionaryType type, std::shared_ptr<const UserDictionary> dict) {
  dictType = type;
  userDic = std::move(dict);
  init();
}

// Tries the project's dic.txt first, then the one in the program directory. With neither, the
// result is null and ReadString returns texts untranslated.
std::shared_ptr<const std::unordered_map<std::string, std::string>> BinaryReaderWrapper::createSystemDict() {
  std::ifstream in;
  if (projectDir) in.open(*projectDir + "/dic.txt", std::ios::binary);
  if (!in.is_open()) in.open(getExecDir(true) + "dic.txt", std::ios::binary);
  if (!in.is_open()) return nullptr;
  auto dic = std::make_shared<std::unordered_map<std::string, std::string>>();
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    // A byte order mark would otherwise become part of the first key.
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = split(replaceAll(line, "\\n", "\r\n"), '\t');
    // emplace keeps the first entry of a repeated key. Lines without a tab are skipped, and fields
    // after the second are ignored.
    if (fields.size() >= 2) dic->emplace(fields[0], fields[1]);
  }
  return dic;
}

std::string BinaryReaderWrapper::getExecDir(bool) { return "./"; }

namespace Util {
Guid readGuid(BinaryReader& reader) {
  std::array<std::uint8_t, Guid::kSize> bytes;
  // Too few bytes give a default Guid instead of an exception, though the bytes that were there
  // are consumed.
  if (reader.ReadInto(bytes) != static_cast<std::int64_t>(Guid::kSize)) return Guid();
  return Guid(bytes);
}
}  // namespace Util

}  // namespace Orvel::Common
