// Validation jobs run through the processor.
