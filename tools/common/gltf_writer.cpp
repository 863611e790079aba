/*
 * Collects binary data for a glTF file and renders it as one JSON text. Each accessor call appends
 * bytes to a shared buffer and stores matching JSON fragments, whose list positions are the
 * indices the caller's meshes refer to. So the data goes in first, and json, which changes
 * nothing, joins the fragments afterwards.
 */
#include "gltf_writer.h"

#include <fstream>
#include <sstream>

namespace orvel_tools {

namespace {

std::string join(const std::vector<std::string>& v) {
  std::string s;
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + v[i];
  return s;
}

}  // namespace

int GltfWriter::accessor(const void* data, std::size_t bytes, int componentType, const std::string& type,
                         std::size_t count, const std::string& minMax) {
  while (bin_.size() % 4) bin_.push_back(0);
  // Taken after the padding, since glTF wants offsets aligned to the component size: after 6 bytes
  // of ushorts, the next view starts at 8.
  std::size_t offset = bin_.size();
  const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
  bin_.insert(bin_.end(), p, p + bytes);
  int view = static_cast<int>(views_.size());
  views_.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                   ",\"byteLength\":" + std::to_string(bytes) + "}");
  // minMax is pasted in as finished JSON members, without a leading comma.
  std::string a = "{\"bufferView\":" + std::to_string(view) + ",\"componentType\":" + std::to_string(componentType) +
                  ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"" +
                  (minMax.empty() ? "" : "," + minMax) + "}";
  accessors_.push_back(a);
  return static_cast<int>(accessors_.size()) - 1;
}

int GltfWriter::floats(const std::vector<float>& v, const std::string& type, std::size_t perElement,
                       const std::string& minMax) {
  // The count is in elements, not numbers: 12 floats with perElement 3 give 48 bytes and count 4.
  // perElement must not be zero.
  return accessor(v.data(), v.size() * 4, 5126, type, v.size() / perElement, minMax);
}

int GltfWriter::ushorts(const std::vector<std::uint16_t>& v, const std::string& type, std::size_t perElement) {
  return accessor(v.data(), v.size() * 2, 5123, type, v.size() / perElement);
}

std::string GltfWriter::json(const std::string& members) const {
  std::ostringstream o;
  // A comma follows members unconditionally, so it must hold at least one member and no trailing
  // comma.
  o << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"orvel tools\"}," << members
    << ",\"buffers\":[{\"byteLength\":" << bin_.size() << ",\"uri\":\"data:application/octet-stream;base64,"
    << base64(bin_) << "\"}],\"bufferViews\":[" << join(views_) << "],\"accessors\":[" << join(accessors_) << "]}";
  return o.str();
}

bool GltfWriter::write(const std::string& path, const std::string& members) const {
  std::ofstream out(path, std::ios::binary);
  out << json(members);
  // False if the file could not be opened.
  return static_cast<bool>(out);
}

std::string GltfWriter::base64(const std::vector<std::uint8_t>& d) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  std::size_t i = 0;
  for (; i + 2 < d.size(); i += 3) {
    std::uint32_t n = (d[i] << 16) | (d[i + 1] << 8) | d[i + 2];
    s += t[n >> 18], s += t[(n >> 12) & 63], s += t[(n >> 6) & 63], s += t[n & 63];
  }
  // One or two bytes left over are padded with = to four characters: the single byte 77 gives
  // TQ==.
  if (i + 1 == d.size()) {
    std::uint32_t n = d[i] << 16;
    s += t[n >> 18], s += t[(n >> 12) & 63], s += "==";
  } else if (i + 2 == d.size()) {
    std::uint32_t n = (d[i] << 16) | (d[i + 1] << 8);
    s += t[n >> 18], s += t[(n >> 12) & 63], s += t[(n >> 6) & 63], s += '=';
  }
  return s;
}

std::string GltfWriter::pngUri(const std::vector<std::uint8_t>& png) { return "data:image/png;base64," + base64(png); }

}  // namespace orvel_tools
