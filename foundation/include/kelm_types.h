#pragma once
// Small enumerations shared by every layer.

// Input kind of a column or form field. The numbers are stored and compared across the system;
// 26 and 27 are not used.
enum ftType {
    ftText = 1,
    ftEmail = 2,
    ftWeb = 3,
    ftTextArea = 4,
    ftPassword = 5,
    ftHidden = 6,
    ftLabel = 7,
    ftMultiSelect = 8,
    ftDropDown = 9,
    ftInput = 10,
    ftCheckBox = 11,
    ftRadio = 12,
    ftButton = 13,
    ftSubmit = 14,
    ftReset = 15,
    ftImage = 16,
    ftFile = 17,
    ftDate = 18,
    ftDate2 = 19,
    ftDateTime = 20,
    ftAmount = 21,
    ftUnitPrice = 22,
    ftXRate = 23,
    ftQty = 24,
    ftPercent = 25,
    ftInteger = 28,
    ftSmallInt = 29,
    ftTaxRate = 30,
};
