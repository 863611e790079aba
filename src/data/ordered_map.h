#pragma once
// A map that enumerates its entries in the order they were first added: the play-state
// chunks write their maps in that order, and the save tool shows them so.
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace Orvel::Common {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // Adds the entry, or replaces the value in place (the entry keeps its position).
  V& set(const K& key, V value) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added) {
      entries_.emplace_back(key, std::move(value));
      return entries_.back().second;
    }
    entries_[it->second].second = std::move(value);
    return entries_[it->second].second;
  }
  const V* find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  V* find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool contains(const K& key) const { return index_.count(key) != 0; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() {
    entries_.clear();
    index_.clear();
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a.entries_ == b.entries_; }

 private:
  std::vector<Entry> entries_;
  std::map<K, std::size_t> index_;
};

}  // namespace Orvel::Common
