// filled in with the odds programs
