#pragma once
// One entry of the signature table: a record class, its 16-bit signature and how to make it.
//
// Adding a record kind: in signature_table.cpp replace its `pending<...>` line by
// `kind<TheClass>(...)` and include the class's header there. Nothing else changes: the
// catalog reads, writes and dumps the kind by its table entry.
#include <cstdint>
#include <memory>
#include <string_view>
#include <typeindex>
#include <vector>

#include "data/rom_item.h"

namespace Orvel::Common {

struct RecordType {
  std::int16_t signature;
  std::string_view name;       // as the data names the class, e.g. "Rom.Hero"
  std::string_view shortName;  // without its scope, e.g. "Hero" (record file names)
  std::type_index type;        // the exact class
  std::unique_ptr<Rom::RomItem> (*create)();
};

// The table, in signature order.
const std::vector<RecordType>& recordTypes();

namespace Rom {
// A registered kind whose own fields are not read yet: its records keep the base part
// (GUID and name; for resource kinds also the stored path) and skip the rest of their
// payload. One class per signature, so each still maps back to its own signature.
template <std::int16_t Signature, class Base = RomItem>
class BasePartRecord : public Base {};
}  // namespace Rom

}  // namespace Orvel::Common
