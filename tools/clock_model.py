#!/usr/bin/env python3
"""Clocks a frame of each routine of LITTLE.COM on a 386 and a 486, from the counts
little386 writes (--instruction-counts FILE): each instruction that ran, priced from
the published clock counts of the 80386 and the 80486 (real mode, zero wait states,
the 486's cache always hitting), the instructions taken from objdump's disassembly
of the .COM.

    tools/clock_model.py LITTLE.COM COUNTS [--mhz 33]

Where a count depends on the data the harness counted it: a multiply's early out
follows its multiplier's bit length n (386: 6 + max(n, 3) clocks, 3 more from
memory; 486: 10 + max(n, 3); the harness gives max(n, 3)), a bit scan the bits it passes (386: 10 + 3n), a conditional
branch whether it was taken, a rep string instruction its iterations. What the model
leaves out: the 386's prefetch queue running dry (its counts assume the next
instruction is there), the 486's address-generation interlock, and the 386's "m"
after a jump, the parts of the next instruction, which is taken as its bytes up
to 4. The 486 adds a clock for each prefix; the 386 none.
"""
import argparse
import re
import subprocess
import sys

PREFIX_BYTES = {'66', '67', '26', '2e', '36', '3e', '64', '65', 'f0', 'f2', 'f3'}
ALU = {'add', 'sub', 'and', 'or', 'xor', 'adc', 'sbb'}
SHIFTS = {'shl', 'shr', 'sar', 'sal', 'rol', 'ror'}
JCC = {'jo', 'jno', 'jb', 'jae', 'je', 'jne', 'jbe', 'ja', 'js', 'jns', 'jp', 'jnp', 'jl', 'jge', 'jle', 'jg'}
SEGMENT_REGISTERS = {'%cs', '%ds', '%es', '%ss', '%fs', '%gs'}
SIZE_SUFFIX = {'b': 1, 'w': 2, 'l': 4}
REGISTER_BYTES = {**{f'%{r}': 1 for r in 'al cl dl bl ah ch dh bh'.split()},
                  **{f'%{r}': 2 for r in 'ax cx dx bx sp bp si di'.split()},
                  **{f'%{r}': 4 for r in 'eax ecx edx ebx esp ebp esi edi'.split()}}
# Plain instructions: (386, 486).
FIXED = {'cwtd': (2, 3), 'cltd': (2, 3), 'cbtw': (3, 3), 'cwtl': (3, 3), 'lea': (2, 1), 'nop': (3, 1),
         'cld': (2, 2), 'std': (2, 2), 'clc': (2, 2), 'stc': (2, 2), 'cmc': (2, 2), 'cli': (3, 5), 'sti': (3, 5),
         'leave': (4, 5), 'pusha': (18, 11), 'popa': (24, 9), 'pushf': (4, 4), 'popf': (5, 9), 'lahf': (2, 3),
         'sahf': (3, 2), 'xlat': (5, 4), 'hlt': (5, 4), 'int': (37, 30), 'iret': (22, 15), 'les': (7, 6),
         'lds': (7, 6), 'lfs': (7, 6), 'lgs': (7, 6), 'lss': (7, 6)}
# String instructions: once, and (start, each iteration) under rep.
KNOWN = (ALU | SHIFTS | JCC | set(FIXED) | {'mov', 'cmp', 'test', 'inc', 'dec', 'neg', 'not', 'xchg', 'push', 'pop',
                                           'in', 'out', 'mul', 'imul', 'div', 'idiv', 'bsr', 'bsf', 'jmp', 'call',
                                           'ret', 'loop', 'jcxz', 'jecxz', 'shld', 'shrd'})
STRINGS = {'stos': ((4, 5), (5, 5, 7, 4)), 'movs': ((7, 7), (7, 4, 12, 3)), 'lods': ((5, 5), (5, 6, 7, 4)),
           'scas': ((7, 6), (5, 8, 7, 5)), 'cmps': ((10, 8), (5, 9, 7, 7))}


def operands(text):
    """AT&T operands, split at the commas outside parentheses: source first."""
    parts, depth, current = [], 0, ''
    for ch in text:
        depth += ch == '('
        depth -= ch == ')'
        if ch == ',' and depth == 0:
            parts.append(current)
            current = ''
        else:
            current += ch
    return [p.strip() for p in parts + [current] if p.strip()]


def kind(operand):
    if operand.startswith('$'):
        return 'i'
    if operand.startswith('%') and ':' not in operand and '(' not in operand:
        return 's' if operand in SEGMENT_REGISTERS else 'r'
    return 'm'


def disassemble(program):
    """Offset -> (bytes, prefixes, mnemonic, operands), from objdump."""
    out = subprocess.run(['objdump', '-D', '-b', 'binary', '-m', 'i8086', '--adjust-vma=0x100', program],
                         capture_output=True, text=True, check=True).stdout
    code, last = {}, None
    for line in out.splitlines():
        m = re.match(r'\s*([0-9a-f]+):\t([0-9a-f ]+)\t?(.*)$', line)
        if not m:
            continue
        offset, hexes, text = int(m.group(1), 16), m.group(2).split(), m.group(3).strip()
        if not text and last is not None:  # the rest of a long instruction's bytes
            b, p, mn, ops = code[last]
            code[last] = (b + len(hexes), p, mn, ops)
            continue
        prefixes = 0
        for h in hexes:
            if h not in PREFIX_BYTES:
                break
            prefixes += 1
        words = text.split(None, 1)
        mnemonic, rest = (words[0], words[1] if len(words) > 1 else '')
        while mnemonic in ('rep', 'repz', 'repnz', 'repe', 'repne', 'data32', 'addr32', 'data16', 'addr16', 'lock',
                           'cs', 'ds', 'es', 'ss', 'fs', 'gs') and rest:
            words = rest.split(None, 1)
            mnemonic = ('rep ' if text.startswith('rep') else '') + words[0]
            rest = words[1] if len(words) > 1 else ''
        code[offset] = (len(hexes), prefixes, mnemonic, operands(rest.split('#')[0]))
        last = offset
    return code


def size_of(mnemonic, ops):
    for op in ops:
        if op in REGISTER_BYTES:
            return REGISTER_BYTES[op]
    return SIZE_SUFFIX.get(mnemonic[-1], 2)


def price(mnemonic, ops, runs, work, next_bytes):
    """Clocks of `runs` runs with `work` in all, as (386, 486), or None if unknown."""
    rep = mnemonic.startswith('rep ')
    base = mnemonic[4:] if rep else mnemonic
    kinds = ''.join(kind(o) for o in ops)
    m = min(next_bytes, 4)
    name = base if base in KNOWN or base[:-1] not in KNOWN else base[:-1]  # without a size suffix
    if base[:4] in STRINGS or base[:4] in ('stos', 'movs', 'lods', 'scas', 'cmps'):
        once, repeated = STRINGS[base[:4]]
        if not rep:
            return runs * once[0], runs * once[1]
        return runs * repeated[0] + work * repeated[1], runs * repeated[2] + work * repeated[3]
    for stem in ('mul', 'imul'):
        if name == stem:
            memory = 'm' in kinds
            return runs * 6 + work + (3 * runs if memory else 0), runs * 10 + work
    if name in ('div', 'idiv'):
        size = size_of(base, ops)
        c386 = {1: 14, 2: 22, 4: 38}[size] + (5 if name == 'idiv' else 0) + (3 if 'm' in kinds else 0)
        c486 = {1: 16, 2: 24, 4: 40}[size] if name == 'div' else {1: 19, 2: 27, 4: 43}[size]
        return runs * c386, runs * c486
    if name in ('bsr', 'bsf'):
        return runs * 10 + 3 * work, runs * 6 + (3 if name == 'bsr' else 1) * work
    if name in JCC:
        taken = work
        return taken * (7 + m) + (runs - taken) * 3, taken * 3 + (runs - taken) * 1
    if name in ('jmp', 'call'):
        return runs * (7 + m), runs * 3
    if name == 'ret':
        return runs * (10 + 3), runs * 5
    if name == 'loop':
        return work * (11 + m) + (runs - work) * 11, work * 7 + (runs - work) * 6
    if name in ('jcxz', 'jecxz'):
        return work * (9 + m) + (runs - work) * 5, work * 8 + (runs - work) * 5
    if name in FIXED:
        return runs * FIXED[name][0], runs * FIXED[name][1]
    table = None
    if name == 'mov':
        if kinds.endswith('s'):
            table = {'rs': (2, 3), 'ms': (5, 3)}
        elif kinds.startswith('s'):
            table = {'sr': (2, 3), 'sm': (2, 3)}
        else:
            table = {'rr': (2, 1), 'mr': (4, 1), 'rm': (2, 1), 'ir': (2, 1), 'im': (2, 1)}
    elif name in ('movz', 'movs') or re.match(r'mov[sz][bw][wl]$', base):
        table = {'rr': (3, 3), 'mr': (6, 3)}
    elif name in ALU:
        table = {'rr': (2, 1), 'mr': (6, 2), 'rm': (7, 3), 'ir': (2, 1), 'im': (7, 3)}
    elif name == 'cmp':
        table = {'rr': (2, 1), 'mr': (6, 2), 'rm': (5, 2), 'ir': (2, 1), 'im': (5, 2)}
    elif name == 'test':
        table = {'rr': (2, 1), 'mr': (5, 2), 'rm': (5, 2), 'ir': (2, 1), 'im': (5, 2)}
    elif name in ('inc', 'dec', 'neg', 'not'):
        table = {'r': (2, 1), 'm': (6, 3)}
    elif name in SHIFTS:
        table = {'r': (3, 3), 'ir': (3, 2), 'rr': (3, 3), 'm': (7, 4), 'im': (7, 4), 'rm': (7, 4)}
    elif name in ('shld', 'shrd'):
        table = {'irr': (3, 2), 'rrr': (3, 3), 'irm': (7, 3), 'rrm': (7, 4)}
    elif name == 'xchg':
        table = {'rr': (3, 3), 'rm': (5, 5), 'mr': (5, 5)}
    elif name == 'push':
        table = {'r': (2, 1), 'm': (5, 4), 'i': (2, 1), 's': (2, 3)}
    elif name == 'pop':
        table = {'r': (4, 4), 'm': (5, 6), 's': (7, 3)}
    elif base.startswith('set'):
        table = {'r': (4, 4), 'm': (5, 3)}
    elif name == 'in':
        table = {'ir': (12, 14), 'rr': (13, 14)}
    elif name == 'out':
        table = {'ri': (10, 16), 'rr': (11, 16)}
    if table is None or kinds not in table:
        return None
    return runs * table[kinds][0], runs * table[kinds][1]


def read_counts(path):
    modes, current = {}, None
    for line in open(path):
        words = line.split()
        if words[0] == 'mode':
            current = {'frames': int(words[3]), 'offsets': {}}
            modes[int(words[1], 16)] = current
        else:
            current['offsets'][int(words[0], 16)] = (int(words[1]), int(words[2]))
    return modes


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('program')
    parser.add_argument('counts')
    parser.add_argument('--mhz', type=float, default=33.0)
    parser.add_argument('--top', type=int, default=8)
    args = parser.parse_args()
    code = disassemble(args.program)
    names = {0x13: 'first routine (13h)', 0x12: 'second routine (12h)', 0x03: 'text (03h)'}
    unknown = set()
    for mode, tally in sorted(read_counts(args.counts).items(), reverse=True):
        if mode == 0x03:
            continue
        frames = tally['frames']
        rows = []
        for offset, (runs, work) in tally['offsets'].items():
            if offset not in code:
                unknown.add(f'{offset:04x} (not an instruction in the disassembly)')
                continue
            size, prefixes, mnemonic, ops = code[offset]
            target = ops[0] if ops else ''
            next_offset = int(target, 16) if re.fullmatch(r'0x[0-9a-f]+', target) else None
            next_bytes = code[next_offset][0] if next_offset in code else 3
            clocks = price(mnemonic, ops, runs, work, next_bytes)
            if clocks is None:
                unknown.add(f'{mnemonic} {",".join(ops)}')
                continue
            c386, c486 = clocks[0], clocks[1] + runs * prefixes
            rows.append((c386, c486, runs, offset, f'{mnemonic} {",".join(ops)}'))
        total386 = sum(r[0] for r in rows) / frames
        total486 = sum(r[1] for r in rows) / frames
        instructions = sum(r[2] for r in rows) / frames
        print(f'{names.get(mode, hex(mode))}: {frames} frames, {instructions:,.0f} instructions a frame')
        print(f'  386: {total386 / 1e6:.3f} M clocks a frame, {args.mhz * 1e6 / total386:.1f} frames a second '
              f'at {args.mhz:g} MHz')
        print(f'  486: {total486 / 1e6:.3f} M clocks a frame, {args.mhz * 1e6 / total486:.1f} frames a second '
              f'at {args.mhz:g} MHz')
        for c386, c486, runs, offset, text in sorted(rows, reverse=True)[:args.top]:
            print(f'    {offset:04x} {text:40s} {c386 / frames:10,.0f} clocks a frame on a 386 '
                  f'({100 * c386 / frames / total386:4.1f}%), {runs / frames:8,.0f} runs')
    for u in sorted(unknown):
        print(f'not priced: {u}', file=sys.stderr)


if __name__ == '__main__':
    main()
