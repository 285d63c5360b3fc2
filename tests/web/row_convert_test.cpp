// The row copy's check, natively (see row_convert_check.cpp, which the web build runs under node
// on the vector form).
#define YR_ROW_CONVERT_GTEST
#include "web/row_convert_check.cpp"
