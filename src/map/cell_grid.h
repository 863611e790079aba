#pragma once
// One value per map cell, indexed [x, z] with x varying fastest; empty (0 x 0) until sized.
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Orvel::Engine {

template <typename T>
class CellGrid {
 public:
  // bool is kept as a byte, so that a cell is a plain reference rather than a bit proxy.
  using Storage = std::conditional_t<std::is_same_v<T, bool>, unsigned char, T>;

  CellGrid() = default;
  CellGrid(int width, int depth)
      : width_(width), depth_(depth), cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(depth)) {}

  int GetLength(int dimension) const { return dimension == 0 ? width_ : depth_; }
  bool empty() const { return cells_.empty(); }
  bool contains(int x, int z) const { return x >= 0 && z >= 0 && x < width_ && z < depth_; }
  // Unchecked: callers test contains first.
  Storage& operator()(int x, int z) { return cells_[index(x, z)]; }
  T operator()(int x, int z) const { return static_cast<T>(cells_[index(x, z)]); }
  const std::vector<Storage>& cells() const { return cells_; }
  std::vector<Storage>& cells() { return cells_; }

 private:
  std::size_t index(int x, int z) const {
    return static_cast<std::size_t>(z) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }
  int width_ = 0;
  int depth_ = 0;
  std::vector<Storage> cells_;
};

}  // namespace Orvel::Engine
