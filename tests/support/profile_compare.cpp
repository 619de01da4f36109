/*
 * Compares two CSV column mappings setting by setting and collects one line for each setting that
 * differs, showing both values. The column settings come from the ColumnRoles table through member
 * pointers; the remaining settings are listed by hand. If no listed setting differs but operator==
 * still does, a generic line is added, so the result passes only when the two mappings are equal.
 */
#include "support/profile_compare.h"

#include "reading/profiles/column_roles.h"

#include <QStringList>

namespace ledgrin::test {

testing::AssertionResult SameProfile(const TCSVConfig& actual, const TCSVConfig& expected) {
    QStringList differences;
    auto compare = [&differences](const char* what, const QString& got, const QString& wanted) {
        if (got != wanted)
            differences.append(QStringLiteral("%1: \"%2\" where \"%3\" was expected")
                                   .arg(QLatin1String(what), got, wanted));
    };
    for (const TColumnRoleRow& row : ColumnRoles())
        compare(row.ProfileKey, actual.*row.Field, expected.*row.Field);
    compare("HASHEADER", QString::number(actual.CHasHeader), QString::number(expected.CHasHeader));
    compare("STARTLINE", QString::number(actual.StartLine), QString::number(expected.StartLine));
    compare("FIELDSEPARATOR", QString(actual.CFieldSeparator), QString(expected.CFieldSeparator));
    compare("date format", actual.CDateFormat, expected.CDateFormat);
    compare("ready without review", QString::number(actual.ReadyWithoutReview),
            QString::number(expected.ReadyWithoutReview));
    // A field the role table does not know would hide here: equality decides.
    if (differences.isEmpty() && !(actual == expected))
        differences.append(QStringLiteral("a field outside the role table differs"));
    if (differences.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the profiles differ:\n"
                                       << differences.join(u'\n').toStdString();
}

} // namespace ledgrin::test
