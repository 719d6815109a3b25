window.upper = true;
