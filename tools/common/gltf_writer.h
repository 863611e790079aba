#pragma once
// Writes small glTF 2.0 files built in code (the demo game's models, the tests' fixtures):
// the binary buffer, and any image, embedded as base64 data URIs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvel_tools {

class GltfWriter {
 public:
  // Appends raw little-endian data as one buffer view and one accessor; returns its index.
  // componentType: 5126 float, 5123 unsigned short. type: "SCALAR", "VEC2", "VEC3", "VEC4", "MAT4".
  int accessor(const void* data, std::size_t bytes, int componentType, const std::string& type, std::size_t count,
               const std::string& minMax = "");
  int floats(const std::vector<float>& v, const std::string& type, std::size_t perElement,
             const std::string& minMax = "");
  int ushorts(const std::vector<std::uint16_t>& v, const std::string& type, std::size_t perElement);

  // The whole file: the remaining top-level members (nodes, meshes, ...) as JSON text, each
  // "\"key\":[...]".
  std::string json(const std::string& members) const;
  bool write(const std::string& path, const std::string& members) const;

  static std::string base64(const std::vector<std::uint8_t>& data);
  // A data URI of PNG bytes, for an "images" entry.
  static std::string pngUri(const std::vector<std::uint8_t>& png);

 private:
  std::vector<std::uint8_t> bin_;
  std::vector<std::string> views_;
  std::vector<std::string> accessors_;
};

}  // namespace orvel_tools
