// A column's value without its text: the buffer layouts of CCol (DoAlloc) by data kind.
#include "colvalue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

const char* ColumnText(CCol& column)
{
    const fdtType kind = column.GetDataType();
    if (kind == fdtChar || kind == fdtText) {
        if (const void* buffer = column.Buffer())
            return static_cast<const char*>(buffer);
    }
    return column.GetString();
}

long ColumnLong(CCol& column)
{
    const fdtType kind = column.GetDataType();
    if (kind == fdtLong || kind == fdtShort || kind == fdtRfi || kind == fdtBigInt) {
        if (const void* buffer = column.Buffer())
            return kind == fdtBigInt ? static_cast<long>(*static_cast<const int64_t*>(buffer))
                                     : *static_cast<const int32_t*>(buffer);
    }
    return std::atol(column.GetString());
}

CDecimal ColumnDecimal(CCol& column)
{
    const fdtType kind = column.GetDataType();
    if (kind == fdtMoney || kind == fdtUnitPrice || kind == fdtQty || kind == fdtPercent || kind == fdtXRate) {
        // Far below the values whose text takes an exponent, reading the five-decimal text back is
        // the value's own rounding to five decimals.
        const void* buffer = column.Buffer();
        const double value = buffer ? static_cast<const CDecimal*>(buffer)->ToDouble() : 0;
        if (buffer && std::fabs(value) < 1e15)
            return CDecimal(value, 6).ToPrecision(5);
    }
    return CDecimal(column.GetString());
}
