#pragma once
// The virtual pad's part atlas: two strip images and a fixed table of named parts, each with
// its strip, first cell, width in cells, scale and default colour.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "binding/vector2.h"
#include "binding/vector3.h"
#include "binding/vector4.h"

namespace ResourceManager {

class ChipGraphics;

class Image {
 public:
  enum class File { None = 0, VRCtrlParts = 1, VRCtrlPartsB = 2 };
  enum class Parts {
    None = 0,
    STICK = 1,
    STICK_CENTER = 2,
    CHECK = 3,
    MENU = 4,
    CAMERA = 5,
    DASH = 6,
    SLIDER = 7,
    SLIDER_CENTER = 8,
    FPS = 9,
    RESET = 10,
    PLUS = 11,
    MINUS = 12,
  };

  class Data {
   public:
    bool Load(const std::string& inFileName, int inDivX, int inDivY);
    void Unload();
    int Id() const { return mId; }
    VantorMath::Vector2 Size() const { return mSize; }

   private:
    int mId = -1;
    VantorMath::Vector2 mSize;
  };

  static void initialize();
  static void finalize();
  // The strip's data; the empty entry for None; null for a strip that is not loaded.
  static Data* GetData(File inFile);
  static void getChip(Parts inParts, Data*& outData, VantorMath::Vector2& outPos, VantorMath::Vector2& outSize,
                      VantorMath::Vector2& outScale, VantorMath::Vector4& outColor);
  // On-screen size in pixels: cell size x cells x scale. (0, 0) while the strip is not loaded.
  static VantorMath::Vector2 getSize(Parts inParts);
  static VantorMath::Vector4 getColor(Parts inParts);
  static void draw(Parts inParts, VantorMath::Vector3 inPos, float inAngle,
                   const std::optional<VantorMath::Vector4>& inColor);

  // The facade to load and draw through; null means the binding's own.
  static void setGraphics(ChipGraphics* graphics);
  static ChipGraphics& graphics();
  // Forgets the loaded strips without unloading them (a test starting afresh).
  static void clearForTest() { sData.clear(); }
  // Forgets the loaded strips and the facade set by setGraphics.
  static void reset();

 private:
  static inline std::vector<std::unique_ptr<Data>> sData;
};

}  // namespace ResourceManager
