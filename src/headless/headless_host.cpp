// Placeholder: replaced by the headless runner.
