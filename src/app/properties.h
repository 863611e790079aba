#pragma once
// The application's fixed resource texts.
namespace Orvel::Engine::Properties {

class Resources {
 public:
  static constexpr const char* str_LoadingText = "Now Loading ...";
};

}  // namespace Orvel::Engine::Properties
