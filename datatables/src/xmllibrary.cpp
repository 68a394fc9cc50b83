/*
 * Binds libxml2 at run time instead of at link time. The first call of Xml looks up each needed
 * function by name and fills one table of pointers; later calls return that same table. It is all
 * or nothing: if one symbol is missing the result is null, and callers must test for that before
 * using a pointer.
 */
#include "xmllibrary.h"

#include "ondemand.h"

namespace {

template <typename Function>
bool Resolve(COnDemandLibrary& library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(library.Symbol(name));
    return function != nullptr;
}

}  // namespace

const XmlLibrary* Xml()
{
    // The initializer of a local static runs once, so a failure is kept as well: null stays null
    // until the process ends.
    static const XmlLibrary* resolved = [] () -> const XmlLibrary* {
        // Static, so the library object lives on beside the pointers taken from it.
        static COnDemandLibrary library("libxml2.so.2", COnDemandLibrary::Place::SystemSearch);
        static XmlLibrary xml{};
        bool complete = Resolve(library, "xmlReaderForFile", xml.readerForFile) &&
                        Resolve(library, "xmlFreeTextReader", xml.freeTextReader) &&
                        Resolve(library, "xmlTextReaderRead", xml.textReaderRead) &&
                        Resolve(library, "xmlTextReaderNodeType", xml.textReaderNodeType) &&
                        Resolve(library, "xmlTextReaderConstName", xml.textReaderConstName) &&
                        Resolve(library, "xmlTextReaderConstValue", xml.textReaderConstValue) &&
                        Resolve(library, "xmlTextReaderIsEmptyElement", xml.textReaderIsEmptyElement);
        complete = complete && Resolve(library, "xmlCheckVersion", xml.checkVersion) &&
                   Resolve(library, "xmlNewDoc", xml.newDoc) && Resolve(library, "xmlNewDocNode", xml.newDocNode) &&
                   Resolve(library, "xmlDocSetRootElement", xml.docSetRootElement) &&
                   Resolve(library, "xmlNewChild", xml.newChild) &&
                   Resolve(library, "xmlSaveFormatFileEnc", xml.saveFormatFileEnc) &&
                   Resolve(library, "xmlFreeDoc", xml.freeDoc);
        return complete ? &xml : nullptr;
    }();
    return resolved;
}
