#pragma once
// libxml2, loaded on first use (see ondemand.h) instead of linked: only the requests that read or
// write XML pay for it and for the character-set libraries it brings.
//
// Code that parses or writes XML calls libxml2 only through this table; its headers give the
// types, the table the addresses. A function missing here is a link error, not a silent load.

#include <libxml/xmlreader.h>

struct XmlLibrary {
    decltype(&xmlReaderForFile) readerForFile;
    decltype(&xmlFreeTextReader) freeTextReader;
    decltype(&xmlTextReaderRead) textReaderRead;
    decltype(&xmlTextReaderNodeType) textReaderNodeType;
    decltype(&xmlTextReaderConstName) textReaderConstName;
    decltype(&xmlTextReaderConstValue) textReaderConstValue;
    decltype(&xmlTextReaderIsEmptyElement) textReaderIsEmptyElement;
    // The EDI invoice: a tree built in memory and saved once.
    decltype(&xmlCheckVersion) checkVersion;
    decltype(&xmlNewDoc) newDoc;
    decltype(&xmlNewDocNode) newDocNode;
    decltype(&xmlDocSetRootElement) docSetRootElement;
    decltype(&xmlNewChild) newChild;
    decltype(&xmlSaveFormatFileEnc) saveFormatFileEnc;
    decltype(&xmlFreeDoc) freeDoc;
};

// The functions, resolved once per process; null when libxml2 cannot be loaded or lacks one of
// them (recorded once as an error of kind errProgram).
const XmlLibrary* Xml();
