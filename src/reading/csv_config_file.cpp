/*
 * Stores a TCSVConfig as a profile file of KEY=value lines. ReadCSVConfigFile checks the file's
 * size, decodes it into lines with DecodeCSVConfigFile, and refuses text holding control
 * characters or no known key; ReadCSVConfig then fills the record. Saving runs the other way:
 * WriteCSVConfig makes the lines, EncodeCSVConfigFile picks Windows-1252 or marked UTF-8, and
 * QSaveFile writes them. Both directions share the kProfileKeys table, which fixes each key's
 * name, how its value is read, and the order it is written.
 */
#include "reading/csv_config_file.h"

#include "model/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace ledgrin {

namespace {

// Column entries copy a string member through `member`; the other three kinds have a null `member`
// and are handled by their own code in ReadCSVConfig and WriteCSVConfig.
enum class ValueKind { Column, HasHeader, StartLine, FieldSeparator };

struct ProfileKey {
    const char* key;
    ValueKind kind;
    QString TCSVConfig::*member;
};

// Every stored setting, in the order the lines are written.
const ProfileKey kProfileKeys[] = {
    {"DATE", ValueKind::Column, &TCSVConfig::DateField},
    {"MEMO", ValueKind::Column, &TCSVConfig::MemoField},
    {"CHECK", ValueKind::Column, &TCSVConfig::CheckField},
    {"AMOUNT", ValueKind::Column, &TCSVConfig::AmountField},
    {"IN", ValueKind::Column, &TCSVConfig::AmountInField},
    {"OUT", ValueKind::Column, &TCSVConfig::AmountOutField},
    {"NAME", ValueKind::Column, &TCSVConfig::NameField},
    {"REFERENCE", ValueKind::Column, &TCSVConfig::ReferenceField},
    {"REFERENCE2", ValueKind::Column, &TCSVConfig::Reference2Field},
    {"ACCOUNT", ValueKind::Column, &TCSVConfig::AccountField},
    {"ACCOUNTID", ValueKind::Column, &TCSVConfig::AccountIDField},
    {"ACCOUNTTYPE", ValueKind::Column, &TCSVConfig::AccountTypeField},
    {"ADDRESS", ValueKind::Column, &TCSVConfig::AddressField},
    {"CATEGORY", ValueKind::Column, &TCSVConfig::CategoryField},
    {"TAGS", ValueKind::Column, &TCSVConfig::TagField},
    {"CLASS", ValueKind::Column, &TCSVConfig::ClassField},
    {"IIFTYPE", ValueKind::Column, &TCSVConfig::IIFTypeField},
    {"MEMO2", ValueKind::Column, &TCSVConfig::Memo2Field},
    {"CLEAR", ValueKind::Column, &TCSVConfig::ClearedField},
    {"REIMBURSE", ValueKind::Column, &TCSVConfig::ReimbursedField},
    {"INVESTMENTACTION", ValueKind::Column, &TCSVConfig::InvestmentActionField},
    {"SECURITYNAME", ValueKind::Column, &TCSVConfig::SecurityNameField},
    {"PRICE", ValueKind::Column, &TCSVConfig::PriceField},
    {"QUANTITY", ValueKind::Column, &TCSVConfig::QuantityField},
    {"COMMISSION", ValueKind::Column, &TCSVConfig::CommissionField},
    {"AMOUNTTRANSFERRED", ValueKind::Column, &TCSVConfig::AmountTransferredField},
    {"CURRENCY", ValueKind::Column, &TCSVConfig::CurrencyField},
    {"BANKID", ValueKind::Column, &TCSVConfig::BankIDField},
    {"COLUMNTYPE", ValueKind::Column, &TCSVConfig::ColumnTypeField},
    {"SPLIT1", ValueKind::Column, &TCSVConfig::Split1Field},
    {"SPLIT2", ValueKind::Column, &TCSVConfig::Split2Field},
    {"SPLIT3", ValueKind::Column, &TCSVConfig::Split3Field},
    {"SPLIT4", ValueKind::Column, &TCSVConfig::Split4Field},
    {"SPLIT5", ValueKind::Column, &TCSVConfig::Split5Field},
    {"SPLIT6", ValueKind::Column, &TCSVConfig::Split6Field},
    {"SPLIT7", ValueKind::Column, &TCSVConfig::Split7Field},
    {"SPLIT8", ValueKind::Column, &TCSVConfig::Split8Field},
    {"BALANCE", ValueKind::Column, &TCSVConfig::BalanceField},
    {"HASHEADER", ValueKind::HasHeader, nullptr},
    {"STARTLINE", ValueKind::StartLine, nullptr},
    {"FIELDSEPARATOR", ValueKind::FieldSeparator, nullptr},
    {"OUTPUTACCOUNTQIFTYPE", ValueKind::Column, &TCSVConfig::OutputAccountQIFType},
    {"OUTPUTACCOUNTOFXTYPE", ValueKind::Column, &TCSVConfig::OutputAccountOFXType},
    {"OUTPUTACCOUNTNAME", ValueKind::Column, &TCSVConfig::OutputAccountName},
    {"OUTPUTACCOUNTID", ValueKind::Column, &TCSVConfig::OutputAccountID},
    {"OUTPUTCURRENCY", ValueKind::Column, &TCSVConfig::OutputCurrency},
    {"NAMETYPE", ValueKind::Column, &TCSVConfig::NameTypeField},
    {"ENTRY", ValueKind::Column, &TCSVConfig::EntryField},
    {"BILLABLE", ValueKind::Column, &TCSVConfig::BillableField},
    {"DESCRIPTION", ValueKind::Column, &TCSVConfig::DescriptionField},
    {"NOTES", ValueKind::Column, &TCSVConfig::NotesField},
    {"ADJUSTMENT", ValueKind::Column, &TCSVConfig::AdjustmentField},
    {"PARENTACCOUNTNAME", ValueKind::Column, &TCSVConfig::ParentAccountNameField},
    {"PARENTACCOUNTID", ValueKind::Column, &TCSVConfig::ParentAccountIDField},
    {"PARENTACCOUNTTYPE", ValueKind::Column, &TCSVConfig::ParentAccountTypeField},
    {"PARENTCLASS", ValueKind::Column, &TCSVConfig::ParentClassField},
    {"INVITEM", ValueKind::Column, &TCSVConfig::InvItemFIeld},
    {"TICKER", ValueKind::Column, &TCSVConfig::TickerField},
};

// Read only: an older name of NAME.
constexpr QStringView kPayeeKey = u"PAYEE";

// Only a-z are raised, so 'Date' gives 'DATE', while an accented letter stays as it is; key
// matching thus ignores only ASCII case.
QString asciiUpper(QStringView text) {
    QString upper = text.toString();
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}

// A value with a line break in it would split its line when the file is read again.
QString singleLine(const QString& value) {
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value;
    // A CR and an LF each become one space, so "Amount\r\nUSD" is stored as "Amount  USD" with two
    // spaces.
    QString line = value;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

// A tab can be the separator; any other control character means the file is
// something else (a program, an image) or damaged.
bool holdsControlCharacter(const QString& line) {
    // CR and LF cannot appear here, since DecodeCSVConfigFile has already split the text at them.
    return std::any_of(line.begin(), line.end(),
                       [](QChar c) { return c.unicode() < 32 && c != u'\t'; });
}

bool setsProfileKey(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    // Refuses a line without '=' and one starting with '=' (an empty key).
    if (equals <= 0)
        return false;
    const QString key = asciiUpper(QStringView(line).first(equals));
    if (key == kPayeeKey)
        return true;
    return std::any_of(std::begin(kProfileKeys), std::end(kProfileKeys),
                       [&key](const ProfileKey& entry) { return key == QLatin1String(entry.key); });
}

} // namespace

void ReadCSVConfig(const QStringList& lines, TCSVConfig& config) {
    ClearCSVConfig(config);

    // A key given twice keeps its first value. The value is everything after the first '=', so
    // 'MEMO=a=b' gives 'a=b' and 'FIELDSEPARATOR==' gives '='. Keys are not trimmed: 'DATE =x'
    // sets the key 'DATE ', which matches nothing.
    QHash<QString, QString> values; // upper-cased key → value of its first line
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = asciiUpper(QStringView(line).first(equals));
        if (!values.contains(key))
            values.insert(key, line.sliced(equals + 1));
    }
    const auto valueOf = [&values](QStringView key) { return values.value(key.toString()); };

    for (const ProfileKey& entry : kProfileKeys) {
        // The kind test also keeps the null member of the three non-column entries from being
        // dereferenced.
        if (entry.kind == ValueKind::Column)
            config.*entry.member = valueOf(QString::fromLatin1(entry.key));
    }
    // PAYEE is read only when NAME is absent or empty; when both are set, NAME wins.
    if (config.NameField.isEmpty())
        config.NameField = valueOf(kPayeeKey);

    const QString separator = valueOf(u"FIELDSEPARATOR");
    // Only the first character counts; an absent or empty value keeps the separator that
    // ClearCSVConfig set.
    if (!separator.isEmpty())
        config.CFieldSeparator = separator.front();
    // Only the exact text '1' turns the header on; 'true' or ' 1' turns it off.
    config.CHasHeader = valueOf(u"HASHEADER") == u"1";
    bool numeric = false;
    const int startLine = valueOf(u"STARTLINE").toInt(&numeric, 10);
    // A non-numeric, zero or negative value gives 1: 'STARTLINE=abc' and 'STARTLINE=0' both give
    // 1, 'STARTLINE=3' gives 3.
    config.StartLine = numeric && startLine > 0 ? startLine : 1;
}

void WriteCSVConfig(const TCSVConfig& config, QStringList& lines) {
    // Empty column roles are left out, while HASHEADER, STARTLINE and FIELDSEPARATOR are always
    // written. PAYEE is never written, only NAME.
    lines.clear();
    for (const ProfileKey& entry : kProfileKeys) {
        QString value;
        switch (entry.kind) {
        case ValueKind::Column:
            value = singleLine(config.*entry.member);
            if (value.isEmpty())
                continue;
            break;
        case ValueKind::HasHeader:
            value = config.CHasHeader ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case ValueKind::StartLine:
            value = QString::number(config.StartLine);
            break;
        case ValueKind::FieldSeparator:
            // A tab separator is written as a literal tab, which holdsControlCharacter allows on
            // reading; a '=' separator gives 'FIELDSEPARATOR==' and still reads back, because the
            // key ends at the first '='.
            value = QString(config.CFieldSeparator);
            break;
        }
        lines.append(QString::fromLatin1(entry.key) + u'=' + value);
    }
}

QStringList DecodeCSVConfigFile(QByteArrayView bytes) {
    const ByteOrderMark mark = DetectByteOrderMark(bytes);
    const char* charset = ByteOrderMarkCharset(mark);
    // With a mark, the charset comes from the mark alone and is not checked against the bytes.
    if (mark == ByteOrderMark::None) {
        // A profile another program saved as UTF-8 without a mark: read as
        // Windows-1252 its "ü" would become "Ã¼" and match no column.
        const Utf8Facts facts = InspectUtf8(bytes);
        // Pure ASCII reads the same under either charset; bytes that are not valid UTF-8 fall back
        // to Windows-1252.
        charset = facts.valid && facts.hasMultiByte ? "UTF-8" : kAnsiCharset;
    }
    const QString text = DecodeText(bytes.sliced(ByteOrderMarkLength(mark)), charset);

    QStringList lines;
    qsizetype start = 0;
    // CR, LF and CRLF each end a line, so 'a\r\r\nb' gives 'a', '' and 'b'. Blank lines inside the
    // text are kept, and a final break adds no empty last line.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The text after the last break is kept even without a closing break.
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

QByteArray EncodeCSVConfigFile(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        // Every line, the last included, ends with CRLF.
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
    // Windows-1252 is kept only when decoding it gives back exactly the same text, so every
    // character fitted that charset, and when no reader would take it for UTF-8.
    if (!readsBackAsUtf8 && DecodeText(ansi, kAnsiCharset) == text)
        return ansi;
    static const char utf8Mark[] = "\xEF\xBB\xBF";
    // The mark makes DecodeCSVConfigFile pick UTF-8 from the mark itself, without inspecting the
    // bytes.
    return QByteArray(utf8Mark) + EncodeText(text, "UTF-8");
}

TProfileFileError ReadCSVConfigFile(const QString& path, TCSVConfig& config) {
    // Cleared first, so on every error the caller is left with the default record and not a
    // half-read one.
    ClearCSVConfig(config);
    const QFileInfo info(path);
    // A missing path or a directory gives CannotOpen before any read.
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
    // Control characters are checked before known keys, so a binary file reports NotText even if a
    // key happens to appear in it.
    if (std::any_of(lines.begin(), lines.end(), holdsControlCharacter))
        return TProfileFileError::NotText;
    if (!std::any_of(lines.begin(), lines.end(), setsProfileKey))
        return TProfileFileError::NoSettings;
    ReadCSVConfig(lines, config);
    return TProfileFileError::None;
}

bool LoadCSVConfigFile(const QString& path, TCSVConfig& config) {
    // Drops the reason for a failure; use ReadCSVConfigFile to tell the errors apart.
    return ReadCSVConfigFile(path, config) == TProfileFileError::None;
}

bool SaveCSVConfigFile(const QString& path, const TCSVConfig& config, QString* errorMessage) {
    QStringList lines;
    WriteCSVConfig(config, lines);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old profile as it was.
    QSaveFile file(path);
    // The conditions short-circuit: a failed open skips writing, and a write error (-1) skips the
    // commit.
    if (file.open(QIODevice::WriteOnly) && file.write(EncodeCSVConfigFile(lines)) >= 0 &&
        file.commit())
        return true;
    // `errorMessage` is optional and is set only on failure.
    if (errorMessage != nullptr)
        *errorMessage = file.errorString();
    return false;
}

} // namespace ledgrin
