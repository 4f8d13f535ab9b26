"""Prints what astropy reads from a FITS file, for the FITS writer's tests.

Usage: read_fits.py FILE KEYWORD...
One line per keyword, "KEYWORD=value", then "BITPIX=", "SHAPE=rows,columns" and "DATA=" with every
sample in the order astropy indexes them (first row of the file first).
"""
import sys

from astropy.io import fits

with fits.open(sys.argv[1], mode="readonly") as hdus:
    if len(hdus) != 1:
        sys.exit("expected one header and data unit, found %d" % len(hdus))
    hdu = hdus[0]
    for keyword in sys.argv[2:]:
        print("%s=%s" % (keyword, hdu.header[keyword]))
    print("BITPIX=%s" % hdu.header["BITPIX"])
    data = hdu.data
    if data is None:
        print("SHAPE=none")
        print("DATA=")
    else:
        print("SHAPE=%d,%d" % data.shape)
        print("DATA=" + " ".join(str(int(v)) for v in data.ravel()))
