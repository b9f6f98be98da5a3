// filled in with the decimal library
