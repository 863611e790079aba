#pragma once
// An empty handle: drawables choose their own materials.
#include <memory>
#include <string>

namespace VantorGfx {

class Shader {
 public:
  static std::unique_ptr<Shader> load(const std::string& name) {
    (void)name;
    return std::make_unique<Shader>();
  }
  void Release() {}
};

}  // namespace VantorGfx
