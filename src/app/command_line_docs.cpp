/*
 * Builds the ledgrin(1) manual page and a bash completion script from the same option table, so
 * both list each option in that table. Roff escapes text for man markup, and OptionHeading formats
 * the tag line of one option. ValuesOf fills the list of accepted values for an option kind. The
 * manual prints that list as "One of:", and the completion offers it after that option. BashWord
 * quotes such lists for the generated script.
 */
#include "app/command_line_docs.h"

#include "app/command_line.h"
#include "app/input_encoding.h"
#include "app/session_options.h"
#include "model/currencies.h"
#include "writing/ofx_encodings.h"
#include "writing/ofx_targets.h"

namespace ledgrin {

namespace {

// Text for roff: backslashes and hyphens escaped, a line that would start
// with a control character kept as text.
QString Roff(const QString& text) {
    // Backslashes become \e and hyphens become \-, so roff prints them as written instead of
    // reading them as escapes.
    QString out;
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\e");
        else if (c == u'-')
            out += QStringLiteral("\\-");
        else
            out += c;
    }
    // The text is split only after escaping, so the \& added below is not escaped again. A line
    // starting with '.' or ''' would otherwise be read as a roff request.
    QStringList lines = out.split(u'\n');
    for (QString& line : lines)
        if (line.startsWith(u'.') || line.startsWith(u'\''))
            line.prepend(QStringLiteral("\\&"));
    return lines.join(u'\n');
}

QString OptionHeading(const TOptionInfo& option) {
    QString heading = QStringLiteral(".TP\n");
    // Short is zero for an option without a short form, and then only the bold long name and the
    // italic value name appear.
    if (option.Short)
        heading += QStringLiteral("\\fB\\-%1\\fR, ").arg(QLatin1Char(option.Short));
    heading += QStringLiteral("\\fB%1\\fR").arg(Roff(QLatin1String(option.Long)));
    if (option.ValueName)
        heading += QStringLiteral(" \\fI%1\\fR").arg(QLatin1String(option.ValueName));
    return heading + u'\n';
}

// The list kinds give the values the reader or writer accepts. None and Text give an empty list,
// which both callers take as having no fixed values.
QStringList ValuesOf(TOptionValue kind) {
    QStringList values;
    switch (kind) {
    case TOptionValue::Target:
        FillOFXVersions(values);
        break;
    case TOptionValue::Encoding:
        values = OFXEncodingNames();
        break;
    case TOptionValue::Currency:
        FillCurrencies(values);
        break;
    case TOptionValue::DateFormat:
        values = InputDateFormatEntries();
        break;
    case TOptionValue::InputEncoding:
        values = InputEncodingEntries();
        break;
    case TOptionValue::AccountType:
        values = CommandLineAccountTypes();
        break;
    case TOptionValue::None:
    case TOptionValue::Text:
        break;
    }
    return values;
}

// A bash $'...' word: backslashes, single quotes and line breaks escaped.
QString BashWord(const QString& text) {
    // The backslash is doubled first, so the backslashes added for quotes and line breaks are not
    // doubled again; for example, it's becomes $'it\'s'.
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'\'', QStringLiteral("\\'"))
        .replace(u'\n', QStringLiteral("\\n"));
    return QStringLiteral("$'") + out + u'\'';
}

} // namespace

QString ManualPage(const QString& version) {
    QString page =
        QStringLiteral(".TH LEDGRIN 1 \"\" \"ledgrin %1\" \"User Commands\"\n").arg(version);
    page +=
        QStringLiteral(".SH NAME\nledgrin \\- convert bank and credit\\-card statements to OFX\n");
    page += QStringLiteral(".SH SYNOPSIS\n");
    const QStringList synopsis = CommandLineSynopsis();
    for (qsizetype i = 0; i < synopsis.size(); ++i) {
        const QString line = synopsis.at(i);
        // The first word of each synopsis line is set in bold as the command, and the rest is
        // escaped as plain text. Lines after the first are preceded by .br so each keeps its own
        // line.
        const qsizetype space = line.indexOf(u' ');
        if (i > 0)
            page += QStringLiteral(".br\n");
        // The two-argument arg() fills %1 and %2 in one pass, so a '%' inside the synopsis text is
        // not substituted again.
        page += QStringLiteral(".B %1\n%2\n").arg(line.left(space), Roff(line.mid(space + 1)));
    }
    page += QStringLiteral(".SH DESCRIPTION\n") + Roff(CommandLineDescription().trimmed()) +
            QStringLiteral("\n.SH OPTIONS\n");
    for (const TOptionInfo& option : CommandLineOptionTable()) {
        page += OptionHeading(option) + Roff(QLatin1String(option.Help)) + u'\n';
        const QStringList values = ValuesOf(option.Value);
        // Currencies get no "One of" list in the page, although the completion still offers them.
        if (!values.isEmpty() && option.Value != TOptionValue::Currency)
            page += QStringLiteral("One of: ") + Roff(values.join(QStringLiteral(", "))) +
                    QStringLiteral(".\n");
    }
    page += QStringLiteral(".TP\n\\fB\\-\\-\\fR\nend of options\n");
    page +=
        QStringLiteral(".SH \"EXIT STATUS\"\n") + Roff(CommandLineExitStatus().trimmed()) + u'\n';
    page += QStringLiteral(".SH FILES\n"
                           ".TP\n\\fI$XDG_CONFIG_HOME/Vellumcore/Ledgrin.ini\\fR\nthe settings\n"
                           ".TP\n\\fI$XDG_CONFIG_HOME/Vellumcore/CSV Mappings/PROFILE.csvmap\\fR\n"
                           "the saved profiles (column mappings)\n");
    return page;
}

QString BashCompletion() {
    // words gathers every long and short option plus "--". The script offers these when the
    // current word starts with a dash.
    QStringList words;
    for (const TOptionInfo& option : CommandLineOptionTable()) {
        words.append(QLatin1String(option.Long));
        if (option.Short)
            words.append(QStringLiteral("-%1").arg(QLatin1Char(option.Short)));
    }
    words.append(QStringLiteral("--"));

    // valueCases becomes one case branch per option that has a value list, so after that option
    // only its values are offered. Free-text options share one branch that offers nothing, so file
    // names are not suggested for them. Options without a value fall through to the general
    // completion.
    QString valueCases;
    QStringList freeText;
    for (const TOptionInfo& option : CommandLineOptionTable()) {
        if (option.Value == TOptionValue::Text) {
            freeText.append(QLatin1String(option.Long));
            continue;
        }
        const QStringList values = ValuesOf(option.Value);
        if (values.isEmpty())
            continue;
        valueCases +=
            QStringLiteral("    %1)\n        _ledgrin_offer %2 \"$cur\"\n        return ;;\n")
                .arg(QLatin1String(option.Long), BashWord(values.join(u'\n')));
    }
    if (!freeText.isEmpty())
        valueCases += QStringLiteral("    %1)\n        return ;;\n").arg(freeText.join(u'|'));

    // The two-argument arg() fills %1 and %2 in one pass, so a '%' in the inserted words is not
    // substituted again, and printf's '%q' is untouched because it is no numbered placeholder.
    // With IFS set to a newline, each value stays one word even when it holds spaces, and printf
    // %q quotes it for the command line. Other positions are completed with file names plus the
    // profile names that the program prints for --list-profiles.
    return QStringLiteral(
               "# bash completion for ledgrin, made from its option table -*- shell-script -*-\n"
               "\n"
               "# Offers the words of the newline-separated list $1 that start with $2.\n"
               "_ledgrin_offer()\n"
               "{\n"
               "    local IFS=$'\\n' word\n"
               "    for word in $(compgen -W \"$1\" -- \"$2\"); do\n"
               "        COMPREPLY+=(\"$(printf '%q' \"$word\")\")\n"
               "    done\n"
               "}\n"
               "\n"
               "_ledgrin()\n"
               "{\n"
               "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
               "    local IFS=$'\\n'\n"
               "    COMPREPLY=()\n"
               "    case $prev in\n"
               "%1"
               "    esac\n"
               "    if [[ $cur == -?* ]]; then\n"
               "        _ledgrin_offer %2 \"$cur\"\n"
               "        return\n"
               "    fi\n"
               "    compopt -o filenames 2>/dev/null\n"
               "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
               "    _ledgrin_offer \"$(\"${COMP_WORDS[0]}\" --list-profiles 2>/dev/null)\" "
               "\"$cur\"\n"
               "}\n"
               "complete -F _ledgrin ledgrin\n")
        .arg(valueCases, BashWord(words.join(u'\n')));
}

} // namespace ledgrin
