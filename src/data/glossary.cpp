/*
 * Walks the same two text lists that declare the members, with attrNames between them as unnamed
 * list entries, so output follows declaration order.
 */
#include "data/glossary.h"

namespace Orvel::Common::Rom {

void GameSettings::Glossary::describe(FieldSink& sink) const {
#define ORVEL_GLOSSARY_DESCRIBE(field, marked) sink.text(#field, field);
  ORVEL_GLOSSARY_TEXTS_BEFORE_ATTRIBUTES(ORVEL_GLOSSARY_DESCRIBE)
  sink.beginList("attrNames");
  for (const auto& n : attrNames) sink.text("", n);
  sink.endList();
  ORVEL_GLOSSARY_TEXTS_AFTER_ATTRIBUTES(ORVEL_GLOSSARY_DESCRIBE)
#undef ORVEL_GLOSSARY_DESCRIBE
}

}  // namespace Orvel::Common::Rom
