#pragma once
// libxml2, loaded on first use (see ondemand.h) instead of linked: only the requests that read or
// write XML pay for it and for the character-set libraries it brings.
//
// Code that parses or writes XML calls libxml2 only through this table; its headers give the
// types, the table the addresses. A function missing here is a link error, not a silent load.

#include <libxml/xmlreader.h>
#include <libxml/xmlwriter.h>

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
    // The audit file's streaming writer (docengine's xmlstream.h; it checks the version with checkVersion).
    decltype(&xmlOutputBufferCreateIO) outputBufferCreateIO;
    decltype(&xmlOutputBufferClose) outputBufferClose;
    decltype(&xmlNewTextWriter) newTextWriter;
    decltype(&xmlFreeTextWriter) freeTextWriter;
    decltype(&xmlTextWriterSetIndent) textWriterSetIndent;
    decltype(&xmlTextWriterSetIndentString) textWriterSetIndentString;
    decltype(&xmlTextWriterStartDocument) textWriterStartDocument;
    decltype(&xmlTextWriterStartElement) textWriterStartElement;
    decltype(&xmlTextWriterWriteAttribute) textWriterWriteAttribute;
    decltype(&xmlTextWriterWriteRaw) textWriterWriteRaw;
    decltype(&xmlTextWriterEndElement) textWriterEndElement;
    decltype(&xmlTextWriterEndDocument) textWriterEndDocument;
};

// The functions, resolved once per process; null when libxml2 cannot be loaded or lacks one of
// them (recorded once as an error of kind errProgram).
const XmlLibrary* Xml();
