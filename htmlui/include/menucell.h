#pragma once
// The cells of a menu drawn as icons: one cell a page of the menu program's menu, or one item of
// such a page. The application object keeps the list of page cells of its request
// (CBasicApp::getMenu6, basicapp.h): empty when the object is built, filled by the program that
// draws such a menu, freed with the object.

#include <string>
#include <vector>

struct CMenuCell {
    int page = 0;               // the page number; 0 for a cell of an item
    std::string title;          // a resource key or a plain text, translated when drawn
    std::string icon;           // the image's name without ".png"
    std::string link;           // the address the cell opens
    bool current = false;       // the cell of the page shown
};

// The page cells in the order the pages were made.
class CMenuCellList : public std::vector<CMenuCell> {};
