/*
 * Turns a LanguageType value into its code by indexing one static list with the enum value, so the
 * list must keep the enumeration's order; an index outside it gives an empty string.
 */
#include "mapengine/core/languagetype.h"

namespace core {

namespace {
const QStringList &Codes()
{
    // In the order of the enumeration: the value is the index.
    static const QStringList codes{
        "ar",  "bg", "bn", "ca", "cs", "da", "de", "el", "en", "en-AU", "en-GB", "es",   "eu", "fi",
        "fil", "fr", "gl", "gu", "hi", "hr", "hu", "id", "it", "iw",    "ja",    "kn",   "ko", "lt",
        "lv",  "ml", "mr", "nl", "nn", "no", "or", "pl", "pt", "pt-BR", "pt-PT", "rm",   "ro", "ru",
        "sk",  "sl", "sr", "sv", "ta", "te", "th", "tr", "uk", "vi",    "zh-CN", "zh-TW"};
    return codes;
}
} // namespace

LanguageType::LanguageType() : list(Codes()) {}

QString LanguageType::toString(Types type) const
{
    return list.value(int(type));
}

QString LanguageType::CodeOf(Types type)
{
    // Static, so GeoMaps's constructor gets its code without an instance: PortuguesePortugal,
    // index 38, gives "pt-PT".
    return Codes().value(int(type));
}

} // namespace core
