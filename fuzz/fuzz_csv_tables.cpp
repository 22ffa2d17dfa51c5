// The mixer's theme and role tables: comma-separated text read into rows, a bad line reported by name.
#include "fuzz/FuzzSupport.h"
#include "mixer/model/CsvUtility.h"
#include "mixer/model/MixerTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PrepareRun();
    const std::string_view text = fuzz::AsText(data, size);
    try {
        Beatloom::CsvUtility::ForEachRow(text, [](const Beatloom::RowCsvItems&, int) {});
    } catch (const Beatloom::FormatException&) {  // how the reader reports a malformed line
    }
    try {
        (void)Beatloom::ReadThemeTable(text, "Themes/theme");
    } catch (const Beatloom::TableLoadError&) {
    }
    try {
        Beatloom::RoleInfoIndex index;
        index.Build(Beatloom::ReadRoleTable(text, "Themes/role"));
    } catch (const Beatloom::TableLoadError&) {
    }
    return 0;
}
