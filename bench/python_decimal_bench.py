#!/usr/bin/env python3
"""Times Python's decimal on decarith_bench's jobs, text in and text out.

Reads the jobs file that `decarith_bench --jobs_out=FILE` writes (one job a
line: name, the library's result, the job as a decarith-probe line), so the
operands are the very ones the C++ benchmark times. Each job reads its
operands with Decimal(str), computes in a context whose precision gives the
library's number of digits (cut, never rounded), and writes str() in the
library's forms (.25, not 0.25). A job whose text differs from the library's
is reported as such, not as a time a ratio could be taken of.

Prints one JSON object: {"python": ..., "jobs": {name: {"seconds": median
time of one job, "same_result": bool, "result": text when different}}}.
"""

import argparse
import decimal
import json
import statistics
import sys
import timeit
from decimal import Decimal


def library_form(text):
    """Python's str() of a plain number in the library's form: no 0 before the point."""
    if text.startswith("0."):
        return text[1:]
    if text.startswith("-0."):
        return "-" + text[2:]
    return text


def significant_digits(text):
    """The digits of a result from its first non-zero digit on (at least one)."""
    digits = text.lstrip("-").replace(".", "").lstrip("0")
    return max(len(digits), 1)


def integer_digits(text):
    """Digits before the point, leading zeros not counted."""
    return len(text.lstrip("-").split(".")[0].lstrip("0"))


def plus(a, b):
    return library_form(str(Decimal(a) + Decimal(b)))


def minus(a, b):
    return library_form(str(Decimal(a) - Decimal(b)))


def times(a, b):
    return library_form(str(Decimal(a) * Decimal(b)))


def divide(a, b):
    return library_form(str(Decimal(a) / Decimal(b)))


def divide_integer(a, b):
    return str(Decimal(a) // Decimal(b))


def factorial(x):
    product = Decimal(1)
    for factor in range(2, int(Decimal(x)) + 1):
        product *= factor
    return str(product)


def square(x):
    value = Decimal(x)
    return library_form(str(value * value))


def make_root(fraction_digits):
    # sqrt always rounds half-even, so it works three digits longer and the
    # quantize cuts to the library's digits.
    step = Decimal(1).scaleb(-fraction_digits)

    def root(x):
        text = str(Decimal(x).sqrt().quantize(step, rounding=decimal.ROUND_DOWN))
        text = text.rstrip("0") if "." in text else text + "."
        return library_form(text)

    return root


def prepare(fields, expected):
    """The job's function, its arguments and its context."""
    operation = fields[1]
    operands = fields[2:4] if operation in ("PLUS", "MINUS", "TIMES", "DIVIDE") else fields[2:3]
    context = decimal.Context(prec=significant_digits(expected), rounding=decimal.ROUND_DOWN,
                              Emax=decimal.MAX_EMAX, Emin=decimal.MIN_EMIN)
    if operation == "PLUS":
        function = plus
    elif operation == "MINUS":
        function = minus
    elif operation == "TIMES":
        function = times
    elif operation == "DIVIDE":
        function = divide_integer if fields[5] == "true" else divide
    elif operation == "FAC":
        function = factorial
        context.prec = 300
    elif operation == "SQUARE":
        function = square
    elif operation == "ROOT":
        # 126 or 127 root digits, of which those of the integer part come first.
        radicand = operands[0].lstrip("0")
        radicand_integer = len(radicand.split(".")[0])
        root_digits = 127 if radicand_integer % 2 == 1 else 126
        function = make_root(root_digits - (radicand_integer + 1) // 2)
        context.prec = root_digits + 3
    else:
        raise ValueError("no such operation: " + operation)
    return function, operands, context


def time_job(function, operands, context, repetitions, min_seconds):
    decimal.setcontext(context)
    timer = timeit.Timer(lambda: function(*operands))
    number = 1
    while timer.timeit(number) < min_seconds:
        number *= 2
    runs = [timer.timeit(number) / number for _ in range(repetitions)]
    return statistics.median(runs), runs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("jobs", help="the file decarith_bench --jobs_out=FILE writes")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--min-time", type=float, default=0.2,
                        help="seconds each repetition runs at least")
    parser.add_argument("--filter", default="", help="only jobs whose name holds this text")
    arguments = parser.parse_args()

    report = {"python": sys.version.split()[0],
              "libmpdec": getattr(decimal, "__libmpdec_version__", "none"), "jobs": {}}
    with open(arguments.jobs, encoding="ascii") as jobs:
        for line in jobs:
            name, expected, *fields = line.rstrip("\n").split("\t")
            if arguments.filter not in name:
                continue
            function, operands, context = prepare(fields, expected)
            decimal.setcontext(context)
            result = function(*operands)
            entry = {"same_result": result == expected}
            if result != expected:
                entry["result"] = result
                print(f"{name}: Python's decimal answers {result}, the library {expected}",
                      file=sys.stderr)
            else:
                entry["seconds"], entry["runs"] = time_job(
                    function, operands, context, arguments.repetitions, arguments.min_time)
            report["jobs"][name] = entry
    json.dump(report, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()
