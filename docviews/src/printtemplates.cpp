// Which template file prints a document, and where the installation keeps it.
#include "printabledoc.h"

#include "company.h"

#include "errors.h"
#include "kstring.h"
#include "resources.h"
#include "sysconfig.h"
#include "utilities.h"

#include <string>

namespace {

// GetDocPrintTemplate searches all the folders for the primary name before it tries the fallback.
// Both members point at string literals, so nothing has to be freed.
struct TemplateNames {
    const char* primary;
    const char* fallback;   // null: none
};

// Without a company record the answer is false, and the general templates apply.
bool ChemicalOrConstruction()
{
    const CSysCompany* company = GetCompany();
    return company && (company->IsChemicalIndustry() || company->IsTechnicalConstructionIndustry());
}

// The default template of a document kind (first rule that applies).
TemplateNames DefaultNames(const char* typcod, unsigned mode, char origin)
{
    // The mode is tested before the type: mode 7 with type "A" gives doc_template_trx.html and
    // never looks at the origin.
    switch (mode) {
    case 1: return {"doc_template_rec.html", nullptr};
    case 6: return {"doc_template_man.html", nullptr};
    case 7: return {"doc_template_trx.html", nullptr};
    case 8: return {"doc_template_fin.html", nullptr};
    default: break;
    }
    const char letter = typcod[0];
    // The second character is read only when there is a first, so an empty type code is not read
    // past its end.
    const char side = letter ? typcod[1] : 0;
    switch (letter) {
    case 'A':
        switch (origin) {
        case '1': return {"doc_template_rma1.html", nullptr};
        case '2': case 'R': return {"doc_template_rma2.html", nullptr};
        case '3': return {"doc_template_rma3.html", nullptr};
        case '9': case 'S': return {"doc_template_rma9.html", nullptr};
        default: return {"doc_template_rma0.html", nullptr};
        }
    case 'F': return {"doc_template_dossier.html", nullptr};
    case 'G': return {"doc_template_pl.html", nullptr};
    case 'E': case 'J': case 'O': case 'Q':
        if (ChemicalOrConstruction())
            return {"doc_template_chemical.html", "doc_template_est.html"};
        return {"doc_template_est.html", nullptr};
    default: break;
    }
    // Only letters that have not returned above get here: "1a" gives the stock template and "1s"
    // the purchase one, while "Fs" has already become the dossier.
    if ((letter == '1' || letter == '2') && side == 'a')
        return {"doc_template_stock.html", nullptr};
    if (side == 's')
        return {"doc_purchase.html", "doc_template_inv.html"};
    if (ChemicalOrConstruction())
        return {"doc_template_chemical.html", "doc_template_inv.html"};
    return {"doc_template_inv.html", nullptr};
}

// The first existing candidate for `name` with layout `select`; the select becomes 0 when the file
// is found only among the shared layouts.
bool SearchTemplate(const std::string& name, unsigned& select, std::string& path)
{
    const std::string company = std::string("documents/") + GetDBID();
    // The order is the priority. With select 2 and x.html it is documents/2/x.html,
    // documents/x.html, the same two under the company's folder, then 2/x.html in dirHtml.
    const std::string candidates[] = {
        DirPath(strfmt("%s/%d/%s", "documents", static_cast<int>(select), name.c_str())),
        DirPath(strfmt("%s/%s", "documents", name.c_str())),
        DirPath(strfmt("%s/%d/%s", company.c_str(), static_cast<int>(select), name.c_str())),
        DirPath(strfmt("%s/%s", company.c_str(), name.c_str())),
        DirPath(dirHtml, strfmt("%d/%s", static_cast<int>(select), name.c_str())),
    };
    for (const std::string& candidate : candidates) {
        if (FileExists(candidate.c_str())) {
            path = candidate;
            return true;
        }
    }
    const std::string shared = DirPath(dirHtml, strfmt("0/%s", name.c_str()));
    if (!FileExists(shared.c_str()))
        return false;
    path = shared;
    // This changes the caller's variable, and only on success. After a failed search the fallback
    // name is still tried with the layout first asked for.
    select = 0;
    return true;
}

}  // namespace

bool GetDocPrintTemplate(const char* seriesFile, unsigned& select, const char* typcod, unsigned mode, char origin,
                         std::string& path, unsigned rawModel, bool report)
{
    const std::string own = seriesFile ? seriesFile : "";
    // A series file that exists exactly as written is taken at once and select stays as it was.
    // The 99 rule below concerns only the others.
    if (!own.empty() && FileExists(own.c_str())) {
        path = own;
        return true;
    }
    // The company's layout choice (99) names a layout of its own, so the series' file gives way.
    const TemplateNames defaults = DefaultNames(typcod ? typcod : "", mode, origin);
    // With a series file of x.html and rawModel 99, select 3 searches for the default names, but
    // select 0 still searches for x.html.
    const bool useDefault = own.empty() || (rawModel == 99 && select != 0);
    std::string name = useDefault ? defaults.primary : own;
    const char* fallback = useDefault ? defaults.fallback : nullptr;
    // Two turns at most, because the fallback is cleared once it has been taken.
    for (;;) {
        if (SearchTemplate(name, select, path))
            return true;
        if (!fallback)
            break;
        name = fallback;
        fallback = nullptr;
    }
    // On failure the caller gets the series' file name back, or an empty path. The error is logged
    // only when the series names no file and the caller asked for a report.
    path = own;
    if (own.empty() && report)
        TrackError(errProgram, "%s", qvString2(nullptr, "_sMissing_template_file"));
    return false;
}

// Unlike SearchTemplate, this knows no layout numbers and puts www/html before the company's own
// folder. An empty result means that no folder has the file.
std::string LocateTemplateFile(const char* name)
{
    const std::string file = name ? name : "";
    const std::string company = std::string("documents/") + GetDBID();
    for (const char* folder : {"documents", "www/html", company.c_str()}) {
        const std::string path = DirPath(strfmt("%s/%s", folder, file.c_str()));
        if (FileExists(path.c_str()))
            return path;
    }
    return "";
}
