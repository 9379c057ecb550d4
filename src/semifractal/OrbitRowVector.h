#pragma once
#include <cstdint>

#include "semifractal/OrbitRow.h"

// A form of the first routine's rows in vector lanes (RowLanes.h), at one width of
// vector. measure gives the measures of a pair of rows: measures[80·k + c] is
// orbitMeasure(table, rateA, firstRateB + 120·c, start) of row k; paint paints the
// pair as paintRowsPortable does; available says whether this processor runs it.
struct RowForm {
    const char* name;
    void (*measure)(const RowPair& rows, uint32_t* measures);
    RowPainter paint;
    bool (*available)();
};

// The forms of this build, the fastest first; the one file of them the build lists
// defines rowForms(): on x86-64, where one binary must run on any processor, AVX-512
// (with BW and VL), AVX2 and SSE2, which every x86-64 has (RowFormsX86.cpp), and
// paintRows (OrbitRowVector.cpp) takes the first the processor runs; elsewhere one
// form of sixteen lanes (RowFormsGeneric.cpp), which paintRows is where the target
// has vectors (GenericRowPainter.cpp). The tests and the benchmark run each form.
struct RowForms {
    const RowForm* first;
    int count;

    const RowForm* begin() const { return first; }
    const RowForm* end() const { return first + count; }
};
RowForms rowForms();

// The available of a form that every processor of its target runs.
inline bool onEveryProcessor() { return true; }

// RowFormsGeneric.cpp's form, which GenericRowPainter.cpp paints by.
void paintRowsIn16Lanes(IndexedFrame frame, const WaveTable& table, const RowPair& rows);
