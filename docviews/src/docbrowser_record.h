#pragma once
// The one way from the document list into the record screen of one document.

// Hands the request to the record screen (states 110, 201 ... under the prefix "DDet") for the
// series `series`; `posted` after a posted list form; `pickedEntity` an entity chosen in the entity
// screen (0 none). True when the record screen answered the request.
bool RunDocumentRecord(unsigned long series, bool posted, unsigned long pickedEntity);
