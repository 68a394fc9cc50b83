/*
 * Seeds the starting comments of customer documents, and reports success without touching a table
 * of another letter. AddComment builds and saves one row per text, and the document language
 * decides which priority 1 text carries the default flag.
 */
#include "doccomments_admin.h"

#include "sysconfig.h"

#include <cstring>

namespace {

// The chain stops at the first step that fails, so a row is saved only when all its fields were
// set.
bool AddComment(CDocComment& table, long priority, const char* text, bool byDefault)
{
    table.RowReset();
    return table.RowAdd() && table.Set("dcm_pri", priority) && table.Set("dcm_text", text) &&
           table.Set("dcm_dft", byDefault ? "1" : "0") && table.RowSave();
}

}  // namespace

bool SeedDefaultDocComments(CDocComment& table)
{
    if (table.GetLetter() != etCustomer)
        return true;
    const char* language = GetDocLangID();
    const bool portuguese = std::strncmp(language, "PT", 2) == 0;
    bool saved = true;
    if (!IsQuorinUTF8()) {
        // Latin-1 bytes, as the installation stores its texts outside UTF-8 mode.
        AddComment(table, 1,
                   "Os artigos mencionados foram postos \xE0 disposi\xE7\xE3o do adquirente nesta data "
                   "(DL. 256/2003 Art. 35-5-F)",
                   portuguese);
        AddComment(table, 2, "Os servi\xE7os prestados foram realizados nesta data (DL. 256/2003 Art. 35-5-F)", false);
    }
    // With "FR" this text is the default; with "PT" or "ES" it is stored without the flag.
    AddComment(table, 1, "The supply of the goods mentioned above was made on this date (C.D. 2001/115/EEC)",
               !portuguese && std::strcmp(language, "ES") != 0);
    saved = AddComment(table, 2,
                       "The supply of the services mencioned above was completed on this date (C.D. 2001/115/EEC)",
                       false);
    return saved;
}
