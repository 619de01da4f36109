#include "reading/profiles/csv_config_file.h"

#include "model/codepage.h"
#include "model/text.h"
#include "reading/profiles/column_roles.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <iterator>
#include <span>

namespace ledgrin {

namespace {

// The three settings of a profile file that are no column role. They follow
// BALANCE, where every profile file has them.
constexpr TColumnRole kRoleBeforeFileSettings = TColumnRole::Balance;
constexpr QLatin1StringView kFileSettingKeys[] = {
    QLatin1StringView("HASHEADER"),
    QLatin1StringView("STARTLINE"),
    QLatin1StringView("FIELDSEPARATOR"),
};

// Read only: an older name of NAME.
constexpr QStringView kPayeeKey = u"PAYEE";

// A value with a line break in it would split its line when the file is read again.
QString singleLine(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    QString line = value;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

// A tab can be the separator; any other control character means the file is
// something else (a program, an image) or damaged.
bool holdsControlCharacter(const QString& line) {
    return std::any_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() < 32 && c != u'\t'; });
}

bool setsProfileKey(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals <= 0)
        return false;
    const QString key = UpperASCII(QStringView(line).first(equals));
    if (key == kPayeeKey)
        return true;
    const std::span<const TColumnRoleRow> roles = ColumnRoles();
    return std::any_of(roles.begin(), roles.end(),
                       [&key](const TColumnRoleRow& row) {
                           return key == QLatin1String(row.ProfileKey);
                       }) ||
           std::any_of(std::begin(kFileSettingKeys), std::end(kFileSettingKeys),
                       [&key](QLatin1StringView setting) { return key == setting; });
}

} // namespace

void ReadCSVConfig(const QStringList& lines, TCSVConfig& config) {
    ClearCSVConfig(config);

    QHash<QString, QString> values; // upper-cased key → value of its first line
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = UpperASCII(QStringView(line).first(equals));
        if (!values.contains(key))
            values.insert(key, line.sliced(equals + 1));
    }
    const auto valueOf = [&values](QStringView key) { return values.value(key.toString()); };

    for (const TColumnRoleRow& row : ColumnRoles())
        config.*row.Field = valueOf(QString::fromLatin1(row.ProfileKey));
    if (config.NameField.isEmpty())
        config.NameField = valueOf(kPayeeKey);

    const QString separator = valueOf(u"FIELDSEPARATOR");
    if (!separator.isEmpty())
        config.CFieldSeparator = separator.front();
    config.CHasHeader = valueOf(u"HASHEADER") == u"1";
    bool numeric = false;
    const int startLine = valueOf(u"STARTLINE").toInt(&numeric, 10);
    config.StartLine = numeric && startLine > 0 ? startLine : 1;
}

void WriteCSVConfig(const TCSVConfig& config, QStringList& lines) {
    lines.clear();
    for (const TColumnRoleRow& row : ColumnRoles()) {
        const QString value = singleLine(config.*row.Field);
        if (!value.isEmpty())
            lines.append(QString::fromLatin1(row.ProfileKey) + u'=' + value);
        if (row.Role == kRoleBeforeFileSettings) {
            const QString settings[] = {
                config.CHasHeader ? QStringLiteral("1") : QStringLiteral("0"),
                QString::number(config.StartLine),
                QString(config.CFieldSeparator),
            };
            for (std::size_t i = 0; i < std::size(kFileSettingKeys); ++i)
                lines.append(QString(kFileSettingKeys[i]) + u'=' + settings[i]);
        }
    }
}

QStringList DecodeCSVConfigFile(QByteArrayView bytes) {
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    const char* charset = ByteOrderMarkCharset(mark);
    if (mark == ByteOrderMark::None) {
        // A profile another program saved as UTF-8 without a mark: read as
        // Windows-1252 its "ü" would become "Ã¼" and match no column.
        const Utf8Facts facts = InspectUtf8(bytes);
        charset = facts.valid && facts.hasMultiByte ? "UTF-8" : kAnsiCharset;
    }
    const QString text = DecodeText(bytes.sliced(ByteOrderMarkLength(mark)), charset);

    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

QByteArray EncodeCSVConfigFile(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += u"\r\n";
    }
    const QByteArray ansi = EncodeText(text, kAnsiCharset);
    // Windows-1252 bytes that would be read back as UTF-8 (a mark, or "Ã¼"-like
    // pairs that form valid sequences) go out as marked UTF-8 instead.
    const bool readsBackAsUtf8 = DetectByteOrderMark(ansi) != ByteOrderMark::None || [&] {
        const Utf8Facts facts = InspectUtf8(ansi);
        return facts.valid && facts.hasMultiByte;
    }();
    if (!readsBackAsUtf8 && DecodeText(ansi, kAnsiCharset) == text)
        return ansi;
    static const char utf8Mark[] = "\xEF\xBB\xBF";
    return QByteArray(utf8Mark) + EncodeText(text, "UTF-8");
}

TProfileFileError ReadCSVConfigFile(const QString& path, TCSVConfig& config) {
    ClearCSVConfig(config);
    const QFileInfo info(path);
    if (!info.isFile())
        return TProfileFileError::CannotOpen;
    if (info.size() > MaxProfileFileBytes)
        return TProfileFileError::TooLarge;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return TProfileFileError::CannotOpen;
    // One byte past the limit: a file that grew since it was measured is refused too.
    const QByteArray bytes = file.read(MaxProfileFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return TProfileFileError::CannotOpen;
    if (bytes.size() > MaxProfileFileBytes)
        return TProfileFileError::TooLarge;
    const QStringList lines = DecodeCSVConfigFile(bytes);
    if (std::any_of(lines.begin(), lines.end(), holdsControlCharacter))
        return TProfileFileError::NotText;
    if (!std::any_of(lines.begin(), lines.end(), setsProfileKey))
        return TProfileFileError::NoSettings;
    ReadCSVConfig(lines, config);
    return TProfileFileError::None;
}

bool LoadCSVConfigFile(const QString& path, TCSVConfig& config) {
    return ReadCSVConfigFile(path, config) == TProfileFileError::None;
}

bool SaveCSVConfigFile(const QString& path, const TCSVConfig& config, QString* errorMessage) {
    QStringList lines;
    WriteCSVConfig(config, lines);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(EncodeCSVConfigFile(lines)) >= 0 &&
        file.commit())
        return true;
    if (errorMessage != nullptr)
        *errorMessage = file.errorString();
    return false;
}

} // namespace ledgrin
