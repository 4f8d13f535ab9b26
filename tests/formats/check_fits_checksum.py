"""Checks the CHECKSUM and DATASUM cards of FITS files with astropy, for the FITS writer's tests.

Usage: check_fits_checksum.py FILE...
Prints one line per file: "FILE OK" when astropy's fits.open(checksum=True) and its fitscheck tool both
accept the file, else "FILE BAD" and what they said.
"""
import io
import sys
import warnings
from contextlib import redirect_stderr, redirect_stdout

from astropy.io import fits
from astropy.io.fits.scripts import fitscheck

for path in sys.argv[1:]:
    said = []
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with fits.open(path, checksum=True) as units:
            for unit in units:
                unit.data  # reads the data, which checks DATASUM
                if "CHECKSUM" not in unit.header or "DATASUM" not in unit.header:
                    said.append("no checksum cards")
        said += [str(w.message) for w in caught]
    out = io.StringIO()
    with redirect_stdout(out), redirect_stderr(out), warnings.catch_warnings():
        warnings.simplefilter("ignore")
        status = fitscheck.main([path])
    if status != 0:
        said.append("fitscheck: %d %s" % (status, out.getvalue().strip()))
    print("%s %s%s" % (path, "OK" if not said else "BAD", "".join(" | " + s for s in said)))
