#!/usr/bin/env python3
"""Python's decimal as a filter, the peer of `velmora -e -` in bench/compare-pipes.

Usage: pipes_decimal_peer.py PRECISION NAME=VALUE...

Reads one Python expression a line from standard input over the variables
named (with fac(x) for the factorial, sq(x) for the square, x.sqrt() for the
root), evaluates it at PRECISION significant digits and prints the value, or
"bad" where decimal refuses it.
"""

import decimal
import math
import sys


def main():
    context = decimal.getcontext()
    context.prec = int(sys.argv[1])
    # Where velmora's numbers end, decimal's must not: an exponent of
    # thousands of digits is no error here.
    context.Emax = decimal.MAX_EMAX
    context.Emin = decimal.MIN_EMIN
    names = {"fac": lambda x: decimal.Decimal(math.factorial(int(x))), "sq": lambda x: x * x}
    for operand in sys.argv[2:]:
        name, value = operand.split("=", 1)
        names[name] = decimal.Decimal(value)
    out = sys.stdout
    for line in sys.stdin:
        try:
            value = eval(line, {"__builtins__": {}}, names)
        except (ArithmeticError, ValueError):
            value = "bad"
        out.write(f"{value}\n")


if __name__ == "__main__":
    main()
