#include "data/event.h"

namespace Orvel::Common::Rom {

void Event::load(BinaryReader& reader) {
  RomItem::load(reader);
  // The script loader quotes the event it belongs to in its log lines.
  BinaryReaderWrapper::currentEventGuid = guId;
  BinaryReaderWrapper::currentEventName = name;
}

}  // namespace Orvel::Common::Rom
