#!/bin/bash
# The first routine's vector rows, as built into PROGRAM, stay in vectors whatever the
# build's optimisation: each x86-64 form's painter multiplies with the vector
# multiply-high (pmulhuw) and holds no scalar multiply. A compiler that takes the
# lanes one by one instead shows as imul or mul here.
set -euo pipefail
program=$1
objdump -d --no-show-raw-insn "$program" | awk '
  /^[0-9a-f]+ <[^>]*>:$/ {
    name = $2
    form = ""
    if (name ~ /^<_Z[0-9]+paintRowsSse2[0-9]/) form = "Sse2"
    if (name ~ /^<_Z[0-9]+paintRowsAvx2[0-9]/) form = "Avx2"
    if (name ~ /^<_Z[0-9]+paintRowsAvx512[0-9]/) form = "Avx512"
    if (form != "") seen[form] = 1
    next
  }
  form != "" {
    split($0, field, "\t")
    split(field[2], word, " ")
    if (word[1] ~ /^v?pmulhuw$/) high[form]++
    if (word[1] ~ /^(imul|mul|mulx)[bwlq]?$/) scalar[form]++
  }
  END {
    status = 0
    n = split("Sse2 Avx2 Avx512", forms, " ")
    for (i = 1; i <= n; i++) {
      f = forms[i]
      if (!(f in seen)) { print "paintRows" f ": not in the program"; status = 1; continue }
      printf "paintRows%s: %d vector multiply-high, %d scalar multiplies\n", f, high[f], scalar[f]
      if (high[f] == 0 || scalar[f] > 0) status = 1
    }
    exit status
  }'
