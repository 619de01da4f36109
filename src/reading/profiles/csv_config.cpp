/*
 * Clears whole mapping records, resets only their column fields, and lists the columns a mapping
 * names.
 */
#include "reading/profiles/csv_config.h"

#include "reading/profiles/column_roles.h"
#include "reading/text/field_separator.h"

namespace ledgrin {

void ClearCSVConfig(TCSVConfig& config) {
    config = TCSVConfig();
    // The default record's separator is replaced by kSystemListSeparator.
    config.CFieldSeparator = kSystemListSeparator;
}

void ResetCSVConfigColumns(const TCSVConfig& source, TCSVConfig& target) {
    TCSVConfig result;
    ClearCSVConfig(result);
    result.StartLine = source.StartLine;
    result.CFieldSeparator = source.CFieldSeparator;
    result.CHasHeader = source.CHasHeader;
    result.CDateFormat = source.CDateFormat;
    target = std::move(result); // source and target may be the same record
}

void GetMappedColumnNames(const TCSVConfig& config, QStringList& names) {
    // Appends in recognition order and skips roles with no column. The list is not cleared first,
    // and duplicate names are kept.
    for (TColumnRole role : RolesInRecognitionOrder()) {
        const QString& column = RoleField(config, role);
        if (!column.isEmpty())
            names.append(column);
    }
}

} // namespace ledgrin
