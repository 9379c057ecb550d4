// The build's painter where its rows are in vector lanes (semifractal/OrbitRow.h):
// the first of the build's forms that the processor runs.
#include "semifractal/OrbitRowVector.h"

void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    for (const RowForm& form : rowForms()) {
        if (form.available()) return form.paint(frame, table, rows);
    }
    paintRowsPortable(frame, table, rows);
}
