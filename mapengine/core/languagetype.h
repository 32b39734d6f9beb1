#pragma once

#include <QObject>
#include <QStringList>

namespace core {

// Map label languages; each value indexes the list of language codes.
class LanguageType
{
    Q_GADGET

public:
    enum Types
    {
        Arabic,
        Bulgarian,
        Bengali,
        Catalan,
        Czech,
        Danish,
        German,
        Greek,
        English,
        EnglishAustralian,
        EnglishGreatBritain,
        Spanish,
        Basque,
        Finnish,
        Filipino,
        French,
        Galician,
        Gujarati,
        Hindi,
        Croatian,
        Hungarian,
        Indonesian,
        Italian,
        Hebrew,
        Japanese,
        Kannada,
        Korean,
        Lithuanian,
        Latvian,
        Malayalam,
        Marathi,
        Dutch,
        NorwegianNynorsk,
        Norwegian,
        Oriya,
        Polish,
        Portuguese,
        PortugueseBrazil,
        PortuguesePortugal,
        Romansch,
        Romanian,
        Russian,
        Slovak,
        Slovenian,
        Serbian,
        Swedish,
        Tamil,
        Telugu,
        Thai,
        Turkish,
        Ukrainian,
        Vietnamese,
        ChineseSimplified,
        ChineseTraditional
    };
    Q_ENUM(Types)

    LanguageType();
    // The code of a language, e.g. "pt-PT"; empty for a value outside the list.
    QString toString(Types type) const;
    static QString CodeOf(Types type);

private:
    QStringList list;
};

} // namespace core
