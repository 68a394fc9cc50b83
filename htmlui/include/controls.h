#pragma once
// Single input controls written at once into the page output, outside a form object.
//
// Most of them build a temporary CFormField and draw it, so that they share the classes, ids and
// handler rules of form fields. Ids and names lose one leading '_' when written (a control named
// "_aSave" is posted as "aSave"); labels, tips and values given as resource keys are translated.
// While the page is printed the controls become plain text or "&nbsp;".

#include "kelm_types.h"
#include "kstring.h"

class COptions;

// An image button: "<input type="image" ...>" (an image of class "tb-ctrl" while printing).
void cgiInputImage(const char* id, const char* alt, const char* image, const char* attributes);

// A submit button named by `name` (id defaults to the name), or with an image an image button;
// as button an image makes a read-only submit button inside a div "ctrlbtn".
void DrawControl2(const char* name, const char* label = nullptr, const char* image = nullptr,
                  const char* tip = nullptr, const char* id = nullptr, bool asButton = false);
void DrawControl(const char* name, const char* image = nullptr, const char* id = nullptr);

// A control whose event runs "return function('argument',this)" or a script.
void DrawControlHandled(const char* name, const char* image, const char* event, const char* function,
                        const char* argument, const char* script = nullptr, const char* id = nullptr,
                        bool asButton = false);

// The translated label and "&nbsp;" (when a key is given), then a text input 20 wide.
void inputText(const char* labelKey, const char* name, const char* value, int maxLength);
void DrawButton(const char* name, const char* label = nullptr);
void PrintDataInControl(const char* text);   // the escaped text in a span "pdata"

// A drop-down list over the options. Mode -1 makes it editable whatever the flags; modes other
// than 1 and -1 write only the label of the selected key.
void DropList(const char* id, const char* name, COptions* options, unsigned length, unsigned flags,
              int mode = 1);

// A radio group; a click posts the form. When tips are given there must be one per option.
void DrawRadio(const char* name, const char* titleKey, COptions* options, bool labelsAfter = false,
               const StringArray* tips = nullptr);

// An inline script that submits the form when the control changes (or is clicked, for check boxes).
void AutoSubmitOnChange(const char* id, ftType kind, const char* function = nullptr);

// The translated title of a table name from a fixed map; any other name as given.
const char* GetObjName(const char* tableName);
