// The build's painter (semifractal/OrbitRow.h) where the one vector form is the
// sixteen lanes of RowFormsGeneric.cpp: that form itself, not through the table, which
// would bring the form's measures, only the tests', into the page.
#include "semifractal/OrbitRowVector.h"

void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    paintRowsIn16Lanes(frame, table, rows);
}
