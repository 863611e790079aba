/*
 * Builds the demo game in memory and writes it out as a game folder. writeGame first asks refusal
 * whether the folder may be touched, clears an earlier build and writes the mark, then makes the
 * content, turns each record file into bytes with recordFileBytes and copies the assets. The index
 * from assetIndex comes last because it needs the names of the files written before it. Failures
 * travel as text in error together with a false result, and the report is filled only on success.
 */
#include "demo_game.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "content_maps.h"
#include "content_resources.h"
#include "content_rules.h"
#include "content_settings.h"
#include "content_story.h"
#include "data/binary_writer.h"
#include "data/catalog.h"

namespace demo_game {

using namespace Orvel::Common;

Guid stableGuid(std::string_view key) {
  // Two FNV-1a hashes of the key with different offsets fill the 16 bytes.
  auto fnv = [key](std::uint64_t h) {
    // The byte is mixed in before the multiplication, as FNV-1a requires, and unsigned overflow
    // simply wraps. An empty key returns the start value unchanged.
    for (unsigned char c : key) h = (h ^ c) * 0x100000001b3ull;
    return h;
  };
  const std::uint64_t a = fnv(0xcbf29ce484222325ull), b = fnv(0x84222325cbf29ce4ull ^ 0x9e3779b97f4a7c15ull);
  std::array<std::uint8_t, 16> bytes{};
  // Low byte first, whatever the host's byte order: a fills bytes 0 to 7 and b bytes 8 to 15.
  // Changing this layout would change the GUID of every key.
  for (int i = 0; i < 8; ++i) {
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
    bytes[static_cast<std::size_t>(i + 8)] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  // Only the high half of the byte is replaced, so 0xAB becomes 0x5B. The version sits in byte 7
  // because the third group of this GUID layout is stored low byte first.
  bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0f) | 0x50);  // name-based form (version 5)
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // standard variant
  return Guid(std::span<const std::uint8_t, 16>(bytes));
}

// The order of the steps matters: addStory puts events on the maps and common events in the
// settings, so both must exist by then. The resource file stays a local while the later steps
// append to it and is moved into the content at the end.
Content makeContent(const Options& options) {
  Content content;
  addSettings(content, options);
  addRules(content);
  RecordFile resources{"ResourceItem.qrm", {}};
  addResources(content, resources);
  addMaps(content, resources);
  addStory(content, resources);
  content.files.push_back(std::move(resources));
  return content;
}

std::vector<std::uint8_t> recordFileBytes(const RecordFile& file) {
  std::vector<Rom::RomItem*> list;
  // The list only borrows the records; file keeps owning them.
  for (const auto& r : file.records) list.push_back(r.get());
  Catalog writer;
  BinaryWriter out;
  // Every file carries the (empty) missing-record list, so reading one logs nothing.
  writer.save(list, out, true);
  return out.take();
}

// For "res/bgm/title.ogg" this yields the directory lines "res" and "res/bgm", then a file line
// with the full path and its folder "res/bgm/". A file at the top level gets an empty folder
// column. The set drops folders that several files share.
std::string assetIndex(const std::vector<std::string>& files, const std::vector<const Asset*>& withExtras) {
  std::set<std::string> dirs;
  for (const std::string& f : files)
    for (std::size_t slash = f.find('/'); slash != std::string::npos; slash = f.find('/', slash + 1))
      dirs.insert(f.substr(0, slash));
  std::string index;
  for (const std::string& d : dirs) index += "D\t" + d + "\n";  // a parent sorts before its children
  std::vector<std::string> sorted = files;
  std::sort(sorted.begin(), sorted.end());
  for (const std::string& f : sorted) {
    std::size_t slash = f.rfind('/');
    index += "F\t" + f + "\t" + (slash == std::string::npos ? std::string() : f.substr(0, slash + 1));
    for (const Asset* a : withExtras)
      if (a->path == f)
        for (std::int32_t v : a->extras) index += "\t" + std::to_string(v);
    index += "\n";
  }
  return index;
}

namespace {

// A failure to create the folders is not reported by itself, because opening the file then fails
// and gives the message.
bool writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  // Cleared so that the message cannot show an error left by an earlier call; EIO stands in when
  // the stream fails without setting errno.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing here flushes the buffer while the result can still be tested; a full disk may show up
  // only at this point.
  if (out) out.close();
  if (!out) {
    error = path.string() + ": cannot be written (" + std::strerror(errno != 0 ? errno : EIO) + ")";
    return false;
  }
  return true;
}

}  // namespace

bool isBuilderFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::path markFile = folder / kBuilderMarkFile;
  // The status is taken without following links, so a symbolic link with the mark's name does not
  // count.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(markFile, ec))) return false;
  std::ifstream in(markFile, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text == kBuilderMark;
}

std::string refusal(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (folder.empty()) return "no folder given";
  // A symbolic link to a folder is refused too, since the link itself is examined. A path that
  // does not exist is accepted.
  fs::file_status status = fs::symlink_status(folder, ec);
  if (!fs::exists(status)) return {};
  if (!fs::is_directory(status)) return folder.string() + ": not a folder";
  bool empty = fs::is_empty(folder, ec);
  if (ec) return folder.string() + ": cannot be read (" + std::strerror(ec.value()) + ")";
  // Only a folder this builder wrote is cleared: a game folder of the user's own holds an
  // "assets" index too, and must never be emptied.
  if (!empty && !isBuilderFolder(folder))
    return folder.string() + ": holds files that orvel-demo-game did not write; left alone";
  return {};
}

bool writeGame(const std::filesystem::path& folder, std::string& error, BuildReport* report, const Options& options) {
  namespace fs = std::filesystem;
  std::error_code ec;
  error = refusal(folder);
  if (!error.empty()) return false;
  // An earlier build: its files go, so no stale asset is left in the index.
  if (fs::is_directory(fs::symlink_status(folder, ec)))
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  // The mark goes first: a build cut short can still be replaced by the next one.
  std::string mark(kBuilderMark);
  if (!writeFile(folder / kBuilderMarkFile, std::vector<std::uint8_t>(mark.begin(), mark.end()), error)) return false;

  Content content = makeContent(options);
  BuildReport r;
  std::vector<std::string> written;
  // These pointers refer to elements of content.assets, which must not grow or move until the
  // index is made.
  std::vector<const Asset*> withExtras;
  for (const RecordFile& file : content.files) {
    std::vector<std::uint8_t> bytes = recordFileBytes(file);
    if (!writeFile(folder / file.name, bytes, error)) return false;
    written.push_back(file.name);
    r.records += file.records.size();
    r.bytes += bytes.size();
  }
  for (const Asset& asset : content.assets) {
    if (!writeFile(folder / asset.path, asset.bytes, error)) return false;
    written.push_back(asset.path);
    if (!asset.extras.empty()) withExtras.push_back(&asset);
    r.bytes += asset.bytes.size();
  }
  std::string index = assetIndex(written, withExtras);
  if (!writeFile(folder / "assets", std::vector<std::uint8_t>(index.begin(), index.end()), error)) return false;
  // The index does not list itself, hence the extra one. The mark file is neither in the index nor
  // in the counts.
  r.files = written.size() + 1;
  r.bytes += index.size();
  if (report) *report = r;
  return true;
}

}  // namespace demo_game
