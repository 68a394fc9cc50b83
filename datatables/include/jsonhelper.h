#pragma once
// Writing a JSON object to the answer, for the programs' asynchronous requests.
//
// CJsonHelper writes straight to the output (cgiout). The caller places the commas between
// members: dataOut writes one unless told that it writes the last member.

class CJsonHelper {
public:
    CJsonHelper();

    // Remembers `last` as the last-item flag; opens the object ("{") when none is open.
    void beginJson(bool last);
    void endJson();                                   // "}"
    // "name": (opening the object first when none is open); with `array`, also "[".
    void beginData(const char* name, bool array);
    void endData();                                   // "]" when beginData opened an array
    // The text as the inside of a JSON string: a double quote becomes "&quot;", a line feed a
    // blank, a backslash "\\" and any other control character "\u00XX".
    void escape4Json(const char* text);
    // "name":"value", then "," unless `last`.
    void dataOut(const char* name, const char* value, bool last);

private:
    bool m_bObjectOpen;
    bool m_bLastItem;
    bool m_bArrayOpen;
};
