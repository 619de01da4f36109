#include "model/shared_texts.h"

namespace ledgrin {

QString TSharedTexts::Share(QStringView value) {
    if (value.isEmpty())
        return QString();
    const auto kept = FTexts.constFind(value);
    if (kept != FTexts.constEnd())
        return *kept;
    QString text = value.toString();
    keep(text);
    return text;
}

QString TSharedTexts::Share(const QString& value) {
    if (value.isEmpty())
        return value;
    const auto kept = FTexts.constFind(QStringView(value));
    if (kept != FTexts.constEnd())
        return *kept;
    keep(value);
    return value;
}

void TSharedTexts::keep(const QString& text) {
    if (FTexts.size() < kMaxTexts)
        FTexts.insert(QStringView(text), text); // the stored copy shares text's characters
}

} // namespace ledgrin
