// The frame of the modules' home pages and search boxes.
#pragma once

#include <functional>

// A table of one row and one left-aligned cell of class cellClass around what body writes (through
// CHtml, htmltable.h). A width of -1 leaves its attribute out.
void FramedCell(const char* tableClass, int widthPercent, const char* cellClass, const std::function<void()>& body);
