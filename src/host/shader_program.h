#pragma once
// A linked GLSL program built from source text in code, with cached uniform locations.
#include <string>
#include <unordered_map>

namespace host {

// Compiles and links a program; its GL name, or 0 with error naming the failing stage and
// holding the driver's log. Needs a current context.
unsigned linkProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // Compiles and links; on failure returns false and error() holds the driver's log.
  bool build(const std::string& vertexSource, const std::string& fragmentSource);
  bool valid() const { return program_ != 0; }
  const std::string& error() const { return error_; }
  void use() const;
  // -1 for a uniform the program does not have (GL then ignores the write).
  int uniform(const char* name) const;

 private:
  void release();
  unsigned program_ = 0;
  std::string error_;
  mutable std::unordered_map<std::string, int> locations_;
};

}  // namespace host
