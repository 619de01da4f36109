#pragma once

#include <QString>

namespace ledgrin {

// A window whose texts come from a language file. The translator hands it the
// key=value lines of its own section, then calls PostTranslate once.
// A window calls TCorvaneTranslator::RemoveForm before it is destroyed.
class ITranslatable {
public:
    virtual ~ITranslatable() = default;
    // Sets the caption, item or message of iKey to value (trimmed, literal);
    // a key the window does not know is ignored.
    virtual void Translate(quint16 iKey, const QString& value) = 0;
    // The window's section: its class name ("TfmMain").
    virtual QString GetTranslateSectionName() const = 0;
    // Runs once after each pass, even when the section was missing.
    virtual void PostTranslate() = 0;
};

} // namespace ledgrin
